// The speaker's sound on the audio thread: the program sends the speaker's changes a few times a
// second, each batch with how far its time has gone, and the machine's own synthesiser, compiled
// to a small WebAssembly module of its own (speaker.wasm, worklet_speaker.cpp), makes the samples
// from them block by block as they are played. The frames it has to play as silence while more
// sound is still to come are counted as late.
//
// When the sound has ended and nothing follows, it says so, and the page lets the audio rest
// until the next sound. For the page's tests it can also keep a copy of everything it played,
// each part with its place on the program's time line.
const numbersPerChange = 3;
const numbersPerPart = 3;
const fellSilentFlag = 1 << 30;

class SpeakerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const imports = {
      // When the module's memory grows, the views of it are made anew.
      env: {emscripten_notify_memory_growth: () => {
        this.block = null;
      }},
      wasi_snapshot_preview1: {
        proc_exit: () => {
          throw new Error('the speaker\'s module failed one of its checks');
        },
      },
    };
    const module = new WebAssembly.Module(options.processorOptions.module);
    this.exports = new WebAssembly.Instance(module, imports).exports;
    this.exports._initialize();
    this.speaker = this.exports.speaker_start(sampleRate);
    this.block = null;  // the block's samples in the module's memory, made anew if it grows
    this.lateFrames = 0;
    this.recording = null;  // [{first, samples}] while a copy is kept
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.changes) {
      const count = message.changes.length / numbersPerChange;
      const room = this.exports.speaker_change_room(this.speaker, count);
      new Float64Array(this.exports.memory.buffer, room, message.changes.length).set(message.changes);
      this.exports.speaker_give(this.speaker, count, message.knownUntil, message.thenUnchanged ? 1 : 0,
                                message.pageNow);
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
    const result = this.exports.speaker_fill(this.speaker, out.length);
    if (!this.block || this.block.length !== out.length) {
      this.block = new Float32Array(this.exports.memory.buffer, this.exports.speaker_block(this.speaker),
                                    out.length);
    }
    out.set(this.block);
    this.lateFrames += result & (fellSilentFlag - 1);
    if (this.recording) {
      const count = this.exports.speaker_part_count(this.speaker);
      const parts = new Float64Array(this.exports.memory.buffer, this.exports.speaker_parts(this.speaker),
                                     count * numbersPerPart);
      for (let i = 0; i < parts.length; i += numbersPerPart) {
        this.recording.push({first: parts[i + 2], samples: out.slice(parts[i], parts[i] + parts[i + 1])});
      }
    }
    if (result & fellSilentFlag) this.port.postMessage({silent: true});
    return true;
  }
}

registerProcessor('speaker', SpeakerProcessor);
