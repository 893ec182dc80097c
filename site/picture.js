// The picture of the connection schemes beside the page of results, read once by the
// site from the service worker's store (or fetched, where there is none yet) and handed
// to the picture's link as an object URL: an engine may download a link's file past
// the service worker, which offline then fails; the site's copy needs no network.
//
// What a caller may rely on: GiveTo(link) points the link at the site's copy once it
// is read, and leaves it as it is (the picture by its name) where it cannot be read; a
// failed read is tried again at the next call.
export class Picture {
  constructor(name) {
    this.Name = name;
    this.Read = null;
  }

  // The object URL of the picture, or null.
  Url() {
    if (this.Read === null) {
      const stored = typeof caches === 'undefined' ? Promise.resolve(undefined)
        : caches.match(this.Name).catch(() => undefined);
      this.Read = stored.then((response) => response || fetch(this.Name))
        .then((response) => (response.ok ? response.blob() : Promise.reject(new Error(`${response.status}`))))
        .then((blob) => URL.createObjectURL(blob))
        .catch(() => {
          this.Read = null;
          return null;
        });
    }
    return this.Read;
  }

  async GiveTo(link) {
    const url = await this.Url();
    if (url !== null) link.href = url;
  }
}
