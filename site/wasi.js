// The system calls of WASI (preview 1) that the program makes, on a folder in the
// site's memory: its working files ("primar", "hodnoty.html") are byte arrays here, and
// stay while the site is open, also from one run of the program to the next.
// Standard output and error go to a function of the site.  The program ends through
// proc_exit, which throws ProgramExit with its exit code.
//
// What a caller may rely on: the folder is the one preopened descriptor (3, named
// "."), and holds only regular files, each with one name (a filestat's nlink is 1)
// and a serial number of its own as its inode; a name with a "/" names nothing.
// Descriptors 0 to 2 are character devices: 0 reads as empty, 1 and 2 go to output.

// WASI's error numbers used here (its errno: BADF, EXIST, INVAL, ISDIR, NOENT, NOTDIR).
export const Errno = Object.freeze({
  Success: 0,
  BadDescriptor: 8,
  Exists: 20,
  Invalid: 28,
  IsFolder: 31,
  NoSuchFile: 44,
  NotAFolder: 54,
});

// A filestat's filetype, and an fdstat's.
export const FileType = Object.freeze({ CharacterDevice: 2, Folder: 3, RegularFile: 4 });

// path_open's oflags.
export const OpenFlags = Object.freeze({ Create: 1, OnlyFolder: 2, Exclusive: 4, Truncate: 8 });

// The fdflags of path_open and of an fdstat; only Append changes what is done here.
export const DescriptorFlags = Object.freeze({ Append: 1, DataSync: 2, NonBlocking: 4, Sync: 16 });

// fd_seek's whence.
export const Whence = Object.freeze({ Start: 0, Current: 1, End: 2 });

// Every descriptor has every right: wasi-libc's access() checks W_OK against the
// folder's inheriting rights.
export const AllRights = 0xFFFFFFFFFFFFFFFFn;

// The structures the calls write, byte by byte (little-endian, as WebAssembly's memory).
// filestat, 64 bytes: dev u64, ino u64, filetype u8 (7 bytes padding), nlink u64,
// size u64, atim, mtim and ctim u64 nanoseconds.
export const Filestat = Object.freeze({
  Device: 0, Inode: 8, Type: 16, Links: 24, Size: 32, Accessed: 40, Modified: 48, Changed: 56,
  Bytes: 64,
});
// fdstat, 24 bytes: filetype u8, flags u16 at 2, rights base u64 at 8, inheriting u64 at 16.
export const Fdstat = Object.freeze({ Type: 0, Flags: 2, RightsBase: 8, RightsInheriting: 16, Bytes: 24 });
// iovec and ciovec, 8 bytes: the buffer's address u32, its length u32.
export const Iovec = Object.freeze({ Base: 0, Length: 4, Bytes: 8 });
// prestat, 8 bytes: the kind u8 (0, a folder), the length of its name u32 at 4.
export const Prestat = Object.freeze({ Kind: 0, NameLength: 4, Bytes: 8 });
const PrestatFolder = 0;

// The descriptor of the one folder, the current one, and of the first file opened.
export const FolderDescriptor = 3;
const FolderName = '.';
const Clock = Object.freeze({ Realtime: 0 });
const NanosecondsPerMillisecond = 1000000n;

export class ProgramExit extends Error {
  constructor(code) {
    super(`the program ended with exit code ${code}`);
    this.Code = code;
  }
}
// A file is kept in a buffer that grows by doubling, so that a file written piece by
// piece is copied a few times in all rather than on every write that makes it longer.
// The bytes past a file's length are always zero: a file made longer, by a write past
// its end or by a new size, reads zeros there, as on a disk.
const FirstCapacity = 4096;

export class MemoryFolder {
  constructor() {
    this.Files = new Map();  // name -> { Buffer: Uint8Array, Length, Kept }
    this.Stamps = new Map(); // name -> nanoseconds of the last change
    this.NextSerial = 1;
    this.Serials = new Map();
    this.Spare = new Map();  // name -> a zeroed buffer for the file once it is made
  }

  // The buffers of another folder's files, zeroed, for the files of the same names
  // made here: a file written to about the same length again is then not copied as it
  // grows, and its memory is already the engine's.  The other folder is left empty.
  TakeBuffers(other) {
    for (const [name, file] of other.Files) {
      file.Buffer.fill(0, 0, file.Length);
      if (!file.Kept) this.Spare.set(name, file.Buffer);
      other.Remove(name);
    }
  }

  // The file's bytes, as long as the file: a view of its buffer, which later writes
  // change or leave behind, so a caller that keeps the bytes copies them.
  Bytes(name) {
    const file = this.Files.get(name);
    return file === undefined ? undefined : file.Buffer.subarray(0, file.Length);
  }

  // The file's bytes as they stand now, for good: no copy is made here; the file's
  // next change is made on a copy of its own (none at all when that change empties
  // the file, as a new pass does: then a new buffer as large as the last, so that a
  // file written again to about its former length is not copied as it grows), and
  // these bytes stay as they are.
  Keep(name) {
    const file = this.Files.get(name);
    if (file === undefined) return undefined;
    file.Kept = true;
    return file.Buffer.subarray(0, file.Length);
  }

  // The file's bytes to change in place, as long as the file.
  Writable(name) {
    const file = this.Files.get(name);
    if (file.Kept) this.Detach(file, file.Length);
    return file.Buffer.subarray(0, file.Length);
  }

  Has(name) {
    return this.Files.has(name);
  }

  Resize(name, length) {
    const file = this.Files.get(name);
    if (file.Kept) this.Detach(file, length);
    if (length < file.Length) file.Buffer.fill(0, length, file.Length);
    if (length > file.Buffer.length) {
      const grown = new Uint8Array(Math.max(length, 2 * file.Buffer.length, FirstCapacity));
      grown.set(file.Buffer.subarray(0, file.Length));
      file.Buffer = grown;
    }
    file.Length = length;
  }

  // A kept file gets a buffer of its own, with room for length bytes and the file's
  // bytes up to there.
  Detach(file, length) {
    const kept = Math.min(length, file.Length);
    const buffer = new Uint8Array(Math.max(length, file.Buffer.length));
    buffer.set(file.Buffer.subarray(0, kept));
    file.Buffer = buffer;
    file.Length = kept;
    file.Kept = false;
  }

  Make(name) {
    const buffer = this.Spare.get(name) || new Uint8Array(0);
    this.Spare.delete(name);
    this.Files.set(name, { Buffer: buffer, Length: 0, Kept: false });
    this.Serials.set(name, this.NextSerial++);
    this.Touch(name);
  }

  Touch(name) {
    this.Stamps.set(name, BigInt(Date.now()) * 1000000n);
  }

  Remove(name) {
    this.Files.delete(name);
    this.Stamps.delete(name);
    this.Serials.delete(name);
  }
}

// The program's memory as the calls read and write it; memory() is asked each time,
// since the program's memory.grow replaces the buffer.
class ProgramMemory {
  constructor(memory) {
    this.Memory = memory;
    this.Decoder = new TextDecoder();
  }

  View() {
    return new DataView(this.Memory().buffer);
  }

  Bytes() {
    return new Uint8Array(this.Memory().buffer);
  }

  // A name in the folder: "./" in front of it changes nothing.
  Path(pointer, length) {
    let path = this.Decoder.decode(this.Bytes().slice(pointer, pointer + length));
    while (path.startsWith('./')) path = path.slice(2);
    return path;
  }

  // The [address, length] of each buffer an iovec list names, in order.
  *Buffers(iovs, count) {
    const view = this.View();
    for (let at = iovs; at < iovs + count * Iovec.Bytes; at += Iovec.Bytes)
      yield [view.getUint32(at + Iovec.Base, true), view.getUint32(at + Iovec.Length, true)];
  }

  // Copies of the bytes an iovec list names.
  Gather(iovs, count) {
    return this.Views(iovs, count).map((view) => view.slice());
  }

  // The bytes an iovec list names, as views of the memory: for a caller that is done
  // with them before the program runs on (no copies made and thrown away at each write).
  Views(iovs, count) {
    const bytes = this.Bytes();
    return [...this.Buffers(iovs, count)].map(([base, length]) => bytes.subarray(base, base + length));
  }

  SetUint32(pointer, value) {
    this.View().setUint32(pointer, value, true);
  }

  WriteStat(pointer, { Type, Size = 0, Inode = 0, Stamp = 0n }) {
    const view = this.View();
    new Uint8Array(view.buffer, pointer, Filestat.Bytes).fill(0);
    view.setBigUint64(pointer + Filestat.Inode, BigInt(Inode), true);
    view.setUint8(pointer + Filestat.Type, Type);
    view.setBigUint64(pointer + Filestat.Links, 1n, true);
    view.setBigUint64(pointer + Filestat.Size, BigInt(Size), true);
    for (const at of [Filestat.Accessed, Filestat.Modified, Filestat.Changed])
      view.setBigUint64(pointer + at, Stamp, true);
  }

  WriteFdstat(pointer, type) {
    const view = this.View();
    view.setUint8(pointer + Fdstat.Type, type);
    view.setUint16(pointer + Fdstat.Flags, 0, true);
    view.setBigUint64(pointer + Fdstat.RightsBase, AllRights, true);
    view.setBigUint64(pointer + Fdstat.RightsInheriting, AllRights, true);
  }
}

// The names of the calls the program imports, each a method of SiteWasi.
const CallNames = [
  'args_sizes_get', 'args_get', 'clock_time_get', 'fd_close', 'fd_fdstat_get',
  'fd_fdstat_set_flags', 'fd_filestat_get', 'fd_filestat_set_size', 'fd_pread', 'fd_pwrite',
  'fd_read', 'fd_write', 'fd_seek', 'fd_prestat_get', 'fd_prestat_dir_name', 'path_filestat_get',
  'path_open', 'path_unlink_file', 'proc_exit', 'random_get',
];

// The system calls for one run: args are the program's arguments, folder its files,
// output(descriptor, bytes) takes what it writes to 1 and 2, written(name) hears of
// each change to a file, memory() gives the program's memory.  Its methods are the
// calls, by WASI's names; Imports() gives them as the module wasi_snapshot_preview1.
export class SiteWasi {
  constructor({ args, folder, output, written, memory }) {
    this.Args = args.map((argument) => new TextEncoder().encode(argument));
    this.Folder = folder;
    this.Output = output;
    this.Written = written;
    this.Memory = new ProgramMemory(memory);
    this.Open = new Map(); // descriptor -> { Name, Position, Append }
    this.NextDescriptor = FolderDescriptor + 1;
  }

  Imports() {
    return Object.fromEntries(CallNames.map((name) => [name, this[name].bind(this)]));
  }

  // The folder's own stat, or the named file's.
  StatOfName(name, pointer) {
    if (name === '' || name === FolderName) {
      this.Memory.WriteStat(pointer, { Type: FileType.Folder });
      return Errno.Success;
    }
    if (!this.Folder.Has(name)) return Errno.NoSuchFile;
    this.Memory.WriteStat(pointer, {
      Type: FileType.RegularFile, Size: this.Folder.Bytes(name).length,
      Inode: this.Folder.Serials.get(name), Stamp: this.Folder.Stamps.get(name),
    });
    return Errno.Success;
  }

  // Writes the pieces one after another from position, a file made longer reading
  // zeros in any gap before it; gives how many bytes were written.
  WriteAt(file, pieces, position) {
    const total = pieces.reduce((sum, piece) => sum + piece.length, 0);
    if (this.Folder.Bytes(file.Name).length < position + total) this.Folder.Resize(file.Name, position + total);
    const target = this.Folder.Writable(file.Name);
    let at = position;
    for (const piece of pieces) {
      target.set(piece, at);
      at += piece.length;
    }
    this.Changed(file.Name);
    return total;
  }

  // Fills the buffers of an iovec list from position on, up to the file's end; gives
  // how many bytes were read.
  ReadAt(file, iovs, count, position) {
    const source = this.Folder.Bytes(file.Name);
    const memory = this.Memory.Bytes();
    let done = 0;
    for (const [base, length] of this.Memory.Buffers(iovs, count)) {
      const from = Math.min(position + done, source.length);
      const piece = source.subarray(from, Math.min(from + length, source.length));
      memory.set(piece, base);
      done += piece.length;
      if (piece.length < length) break;
    }
    return done;
  }

  Changed(name) {
    this.Folder.Touch(name);
    this.Written(name);
  }

  args_sizes_get(countPointer, sizePointer) {
    this.Memory.SetUint32(countPointer, this.Args.length);
    this.Memory.SetUint32(sizePointer, this.Args.reduce((sum, bytes) => sum + bytes.length + 1, 0));
    return Errno.Success;
  }

  // argv's pointers, and the arguments after one another, each ending in a zero.
  args_get(argvPointer, bufferPointer) {
    let at = bufferPointer;
    this.Args.forEach((bytes, i) => {
      this.Memory.SetUint32(argvPointer + 4 * i, at);
      this.Memory.Bytes().set(bytes, at);
      this.Memory.Bytes()[at + bytes.length] = 0;
      at += bytes.length + 1;
    });
    return Errno.Success;
  }

  clock_time_get(id, precision, pointer) {
    const now = id === Clock.Realtime ? BigInt(Date.now()) * NanosecondsPerMillisecond
      : BigInt(Math.round(performance.now() * 1000000));
    this.Memory.View().setBigUint64(pointer, now, true);
    return Errno.Success;
  }

  fd_close(descriptor) {
    return this.Open.delete(descriptor) ? Errno.Success : Errno.BadDescriptor;
  }

  fd_fdstat_get(descriptor, pointer) {
    let type;
    if (descriptor <= 2) type = FileType.CharacterDevice;
    else if (descriptor === FolderDescriptor) type = FileType.Folder;
    else if (this.Open.has(descriptor)) type = FileType.RegularFile;
    else return Errno.BadDescriptor;
    this.Memory.WriteFdstat(pointer, type);
    return Errno.Success;
  }

  // fcntl's F_SETFL: the program only takes O_NONBLOCK off, which changes nothing here.
  fd_fdstat_set_flags() {
    return Errno.Success;
  }

  fd_filestat_get(descriptor, pointer) {
    if (descriptor === FolderDescriptor) return this.StatOfName(FolderName, pointer);
    if (descriptor <= 2) {
      this.Memory.WriteStat(pointer, { Type: FileType.CharacterDevice });
      return Errno.Success;
    }
    const file = this.Open.get(descriptor);
    return file === undefined ? Errno.BadDescriptor : this.StatOfName(file.Name, pointer);
  }

  fd_filestat_set_size(descriptor, size) {
    const file = this.Open.get(descriptor);
    if (file === undefined) return Errno.BadDescriptor;
    this.Folder.Resize(file.Name, Number(size));
    this.Changed(file.Name);
    return Errno.Success;
  }

  fd_pread(descriptor, iovs, count, offset, readPointer) {
    const file = this.Open.get(descriptor);
    if (file === undefined) return Errno.BadDescriptor;
    this.Memory.SetUint32(readPointer, this.ReadAt(file, iovs, count, Number(offset)));
    return Errno.Success;
  }

  fd_pwrite(descriptor, iovs, count, offset, writtenPointer) {
    const file = this.Open.get(descriptor);
    if (file === undefined) return Errno.BadDescriptor;
    const done = this.WriteAt(file, this.Memory.Views(iovs, count), Number(offset));
    this.Memory.SetUint32(writtenPointer, done);
    return Errno.Success;
  }

  // Standard input is empty.
  fd_read(descriptor, iovs, count, readPointer) {
    const file = this.Open.get(descriptor);
    if (file === undefined && descriptor !== 0) return Errno.BadDescriptor;
    const done = file === undefined ? 0 : this.ReadAt(file, iovs, count, file.Position);
    if (file !== undefined) file.Position += done;
    this.Memory.SetUint32(readPointer, done);
    return Errno.Success;
  }

  fd_write(descriptor, iovs, count, writtenPointer) {
    let total = 0;
    if (descriptor === 1 || descriptor === 2) {
      const pieces = this.Memory.Gather(iovs, count);
      for (const piece of pieces) this.Output(descriptor, piece);
      total = pieces.reduce((sum, piece) => sum + piece.length, 0);
    } else {
      const file = this.Open.get(descriptor);
      if (file === undefined) return Errno.BadDescriptor;
      const at = file.Append ? this.Folder.Bytes(file.Name).length : file.Position;
      total = this.WriteAt(file, this.Memory.Views(iovs, count), at);
      file.Position = at + total;
    }
    this.Memory.SetUint32(writtenPointer, total);
    return Errno.Success;
  }

  // A position past the end is allowed: a write there fills the gap with zeros.
  fd_seek(descriptor, offset, whence, positionPointer) {
    const file = this.Open.get(descriptor);
    if (file === undefined) return Errno.BadDescriptor;
    const bases = [0, file.Position, this.Folder.Bytes(file.Name).length];
    if (!(whence in bases)) return Errno.Invalid;
    const position = bases[whence] + Number(offset);
    if (position < 0) return Errno.Invalid;
    file.Position = position;
    this.Memory.View().setBigUint64(positionPointer, BigInt(position), true);
    return Errno.Success;
  }

  fd_prestat_get(descriptor, pointer) {
    if (descriptor !== FolderDescriptor) return Errno.BadDescriptor;
    this.Memory.View().setUint8(pointer + Prestat.Kind, PrestatFolder);
    this.Memory.SetUint32(pointer + Prestat.NameLength, FolderName.length);
    return Errno.Success;
  }

  fd_prestat_dir_name(descriptor, pointer, length) {
    if (descriptor !== FolderDescriptor || length < FolderName.length) return Errno.BadDescriptor;
    this.Memory.Bytes()[pointer] = FolderName.charCodeAt(0);
    return Errno.Success;
  }

  // With or without following links: the folder has none.
  path_filestat_get(descriptor, lookupFlags, pathPointer, pathLength, pointer) {
    if (descriptor !== FolderDescriptor) return Errno.BadDescriptor;
    return this.StatOfName(this.Memory.Path(pathPointer, pathLength), pointer);
  }

  path_open(descriptor, lookupFlags, pathPointer, pathLength, oflags, rightsBase, rightsInheriting,
    fdflags, openedPointer) {
    if (descriptor !== FolderDescriptor) return Errno.BadDescriptor;
    const name = this.Memory.Path(pathPointer, pathLength);
    const refused = this.RefusedOpen(name, oflags);
    if (refused !== Errno.Success) return refused;
    if (!this.Folder.Has(name)) this.Folder.Make(name);
    if (oflags & OpenFlags.Truncate) {
      this.Folder.Resize(name, 0);
      this.Written(name);
    }
    const opened = this.NextDescriptor++;
    this.Open.set(opened, { Name: name, Position: 0, Append: (fdflags & DescriptorFlags.Append) !== 0 });
    this.Memory.SetUint32(openedPointer, opened);
    return Errno.Success;
  }

  // Why path_open cannot open the name with the oflags, or Success.
  RefusedOpen(name, oflags) {
    if (name === '' || name === FolderName)
      return oflags & (OpenFlags.Create | OpenFlags.Truncate) ? Errno.IsFolder : Errno.NotAFolder;
    if (name.includes('/')) return Errno.NoSuchFile;
    if (!this.Folder.Has(name)) return oflags & OpenFlags.Create ? Errno.Success : Errno.NoSuchFile;
    if (oflags & OpenFlags.Exclusive) return Errno.Exists;
    return oflags & OpenFlags.OnlyFolder ? Errno.NotAFolder : Errno.Success;
  }

  path_unlink_file(descriptor, pathPointer, pathLength) {
    if (descriptor !== FolderDescriptor) return Errno.BadDescriptor;
    const name = this.Memory.Path(pathPointer, pathLength);
    if (!this.Folder.Has(name)) return Errno.NoSuchFile;
    this.Folder.Remove(name);
    return Errno.Success;
  }

  proc_exit(code) {
    throw new ProgramExit(code);
  }

  random_get(pointer, length) {
    crypto.getRandomValues(this.Memory.Bytes().subarray(pointer, pointer + length));
    return Errno.Success;
  }
}

// The calls of one run as the module wasi_snapshot_preview1 (the options of SiteWasi).
export function WasiImports(options) {
  return new SiteWasi(options).Imports();
}
