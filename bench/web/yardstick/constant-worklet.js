// Plays a constant: an audio worklet that does as little as one can.
class ConstantProcessor extends AudioWorkletProcessor {
  process(inputs, outputs) {
    outputs[0][0].fill(0.01);
    return true;
  }
}

registerProcessor('constant', ConstantProcessor);
