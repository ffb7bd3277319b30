// The least a page that sounds costs the browser: window.sound('worklet') plays a constant
// through an audio worklet that does nothing else, window.sound('oscillator') a tone of the
// browser's own oscillator, each at 48 kHz with the page's latency hint.
window.sound = async (kind) => {
  const context = new AudioContext({sampleRate: 48000, latencyHint: 'playback'});
  let source;
  if (kind === 'oscillator') {
    source = context.createOscillator();
    source.start();
  } else {
    await context.audioWorklet.addModule('constant-worklet.js');
    source = new AudioWorkletNode(context, 'constant', {numberOfInputs: 0, outputChannelCount: [1]});
  }
  source.connect(context.destination);
  await context.resume();
  return context.state;
};
