// The program's tones through Web Audio: one square wave, its pitch changed from tone
// to tone and stopped at the end of a sound.  A site may only sound once the user has
// done something in it, so Start runs in the handler of a click or a key; where the
// browser keeps the audio suspended all the same, the program goes on silent after a
// second.
//
// A change may be asked for ahead of its time (the program runs on during a tone's
// wait, program_run.js): it is given to the audio at that time of the site's clock
// (performance.now), so the tones keep their lengths to the audio's sample whatever
// the timers do.
//
// What a caller may rely on: StartTone and StopTone never throw and never wait, with or
// without audio; Hertz is the pitch sounding now (0 for none) and Sounded every pitch
// given to the audio, in order, for the tests.
const AudioStartMilliseconds = 1000;
const Gain = 0.05;

export class Tones {
  constructor() {
    this.Audio = null;
    this.Oscillator = null;
    this.Sounding = 0;   // the pitch of the last change that is due
    this.Changes = [];   // [time, pitch] of those still ahead, in order
    this.Sounded = [];
  }

  // The audio running, or a second gone: a promise of either.
  Start() {
    if (this.Audio === null && typeof AudioContext !== 'undefined') this.Audio = new AudioContext();
    if (this.Audio === null || this.Audio.state !== 'suspended') return Promise.resolve();
    return Promise.race([this.Audio.resume().catch(() => {}),
      new Promise((resolve) => setTimeout(resolve, AudioStartMilliseconds))]);
  }

  State() {
    return this.Audio === null ? 'none' : this.Audio.state;
  }

  get Hertz() {
    const now = performance.now();
    while (this.Changes.length > 0 && this.Changes[0][0] <= now) this.Sounding = this.Changes.shift()[1];
    return this.Sounding;
  }

  // The audio's time of the site's time at (now where at has passed).
  AudioTime(at) {
    return this.Audio.currentTime + Math.max(0, at - performance.now()) / 1000;
  }

  Change(hertz, at) {
    this.Changes.push([at, hertz]);
    return this.Hertz;
  }

  StartTone(hertz, at = performance.now()) {
    this.Change(hertz, at);
    const audio = this.Audio;
    if (audio === null || audio.state === 'closed') return;
    this.Sounded.push(hertz);
    const when = this.AudioTime(at);
    if (this.Oscillator !== null) {
      this.Oscillator.frequency.setValueAtTime(hertz, when);
      return;
    }
    const gain = audio.createGain();
    gain.gain.value = Gain;
    gain.connect(audio.destination);
    this.Oscillator = audio.createOscillator();
    this.Oscillator.type = 'square';
    this.Oscillator.connect(gain);
    this.Oscillator.frequency.value = hertz;
    this.Oscillator.start(when);
  }

  StopTone(at = performance.now()) {
    this.Change(0, at);
    if (this.Oscillator === null) return;
    this.Oscillator.stop(this.AudioTime(at));
    this.Oscillator = null;
  }
}
