// The program's tones through Web Audio: one square wave, its pitch changed from tone
// to tone and stopped at the end of a sound.  A site may only sound once the user has
// done something in it, so Start runs in the handler of a click or a key; where the
// browser keeps the audio suspended all the same, the program goes on silent after a
// second.
//
// What a caller may rely on: StartTone and StopTone never throw and never wait, with or
// without audio; Hertz is the pitch sounding (0 for none) and Sounded every pitch given
// to the audio, for the tests.
const AudioStartMilliseconds = 1000;
const Gain = 0.05;

export class Tones {
  constructor() {
    this.Audio = null;
    this.Oscillator = null;
    this.Hertz = 0;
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

  StartTone(hertz) {
    this.Hertz = hertz;
    const audio = this.Audio;
    if (audio === null || audio.state === 'closed') return;
    this.Sounded.push(hertz);
    if (this.Oscillator !== null) {
      this.Oscillator.frequency.setValueAtTime(hertz, audio.currentTime);
      return;
    }
    const gain = audio.createGain();
    gain.gain.value = Gain;
    gain.connect(audio.destination);
    this.Oscillator = audio.createOscillator();
    this.Oscillator.type = 'square';
    this.Oscillator.connect(gain);
    this.Oscillator.frequency.value = hertz;
    this.Oscillator.start();
  }

  StopTone() {
    this.Hertz = 0;
    if (this.Oscillator === null) return;
    this.Oscillator.stop();
    this.Oscillator = null;
  }
}
