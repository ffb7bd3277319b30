// The speaker's samples on their way to the loudspeaker: the program hands them over in pieces,
// which this processor plays one after the other on the audio thread. The program keeps it
// supplied well ahead; should the supply run out before a piece that said more follows, the
// frames played as silence meanwhile are counted as late. A piece marked `thenSilent` is
// followed by silence on purpose, which is no lateness.
//
// When it has played a piece followed by silence and nothing more has come, it says so, and the
// page lets the audio rest until the next sound. For the page's tests it can also keep a copy of
// everything it played, each part with its place on the program's time line.
class SpeakerProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.pieces = [];
    this.offset = 0;        // samples of the first piece already played
    this.moreComing = false;
    this.playing = false;   // since the last silence
    this.lateFrames = 0;
    this.recording = null;  // [{first, samples}] while a copy is kept
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.samples) {
      this.pieces.push(message);
      this.playing = true;
    } else if (message.record) {
      this.recording = [];
      this.lateFrames = 0;
      this.port.postMessage({recording: true});
    } else if (message.report) {
      this.port.postMessage({lateFrames: this.lateFrames, recording: this.recording || []});
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let filled = 0;
    while (filled < out.length && this.pieces.length > 0) {
      const piece = this.pieces[0];
      const count = Math.min(out.length - filled, piece.samples.length - this.offset);
      const part = piece.samples.subarray(this.offset, this.offset + count);
      out.set(part, filled);
      if (this.recording) this.recording.push({first: piece.first + this.offset, samples: part.slice()});
      filled += count;
      this.offset += count;
      if (this.offset === piece.samples.length) {
        this.moreComing = !piece.thenSilent;
        this.pieces.shift();
        this.offset = 0;
      }
    }
    if (filled < out.length) {
      out.fill(0, filled);
      if (this.moreComing) {
        this.lateFrames += out.length - filled;
      } else if (this.playing) {
        this.playing = false;
        this.port.postMessage({silent: true});
      }
    }
    return true;
  }
}

registerProcessor('speaker', SpeakerProcessor);
