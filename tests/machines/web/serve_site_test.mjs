// The site's server against hostile requests, written byte for byte onto a socket as any client
// (or an <img> on any page) could send them: every one gets its answer, nothing outside the
// folder is ever sent, and the server answers an ordinary request after them all. Then what a
// browser relies on: the types, compression, and revalidation that makes a reload a 304.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import zlib from 'node:zlib';

import {serveSite, strictPolicy} from '../../../scripts/serve-site.mjs';

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'greeting-serve-test-'));
const site = path.join(scratch, 'site');
const secret = 'not for the web';
let server;
let port;

// The raw answer to `request`, as the server wrote it before closing the connection.
function exchange(request) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const parts = [];
    socket.setTimeout(5000, () => socket.destroy(new Error('no answer to ' + JSON.stringify(request))));
    socket.on('data', (part) => parts.push(part));
    socket.on('error', reject);
    socket.on('close', () => resolve(Buffer.concat(parts)));
    // The connection stays open for the answer: the server closes it, as each request asks.
    socket.write(Buffer.from(request, 'latin1'));
  });
}

// The status, headers and body of a raw answer.
function parse(raw) {
  const split = raw.indexOf('\r\n\r\n');
  const head = raw.subarray(0, split).toString('latin1').split('\r\n');
  const headers = {};
  for (const line of head.slice(1)) {
    const colon = line.indexOf(':');
    headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
  }
  return {status: Number(head[0].split(' ')[1]), headers, body: raw.subarray(split + 4)};
}

async function get(target, headers = {}) {
  const lines = Object.entries({Host: '127.0.0.1', Connection: 'close', ...headers})
                    .map(([name, value]) => `${name}: ${value}\r\n`);
  return parse(await exchange(`GET ${target} HTTP/1.1\r\n${lines.join('')}\r\n`));
}

before(async () => {
  fs.mkdirSync(path.join(site, 'sub'), {recursive: true});
  fs.writeFileSync(path.join(site, 'index.html'), '<!DOCTYPE html><title>t</title>' + 'x'.repeat(2000));
  fs.writeFileSync(path.join(site, 'program.wasm'), Buffer.alloc(4096, 1));
  fs.writeFileSync(path.join(site, 'sub', 'index.html'), 'inner');
  fs.writeFileSync(path.join(site, 'picture.png'), Buffer.alloc(64, 7));
  fs.writeFileSync(path.join(scratch, 'secret.txt'), secret);
  fs.symlinkSync(path.join(scratch, 'secret.txt'), path.join(site, 'link.txt'));
  fs.symlinkSync(scratch, path.join(site, 'outside'));
  server = await serveSite(site);
  port = server.address().port;
});

after(() => {
  server?.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

describe('the site server', () => {
  // Each request as it goes onto the wire, and the status it must get.
  const hostile = [
    ['a malformed escape', 'GET /%E0%A4%A HTTP/1.1', 400],
    ['a lone percent sign', 'GET /% HTTP/1.1', 400],
    ['an escape that is no UTF-8', 'GET /%FF HTTP/1.1', 400],
    ['a NUL escaped after the name', 'GET /index.html%00 HTTP/1.1', 400],
    ['a NUL escaped before an extension', 'GET /secret%00.png HTTP/1.1', 400],
    ['an escaped line feed', 'GET /index.html%0A HTTP/1.1', 400],
    ['dot segments', 'GET /../secret.txt HTTP/1.1', 404],
    ['escaped dot segments', 'GET /%2e%2e/%2e%2e/secret.txt HTTP/1.1', 404],
    ['escaped slashes between dots', 'GET /..%2f..%2fsecret.txt HTTP/1.1', 403],
    ['escaped backslashes between dots', 'GET /..%5c..%5csecret.txt HTTP/1.1', 404],
    ['a symbolic link out of the folder', 'GET /link.txt HTTP/1.1', 403],
    ['a file through a linked folder', 'GET /outside/secret.txt HTTP/1.1', 403],
    ['an absolute path in the path', 'GET //etc/passwd HTTP/1.1', 400],
    ['an absolute-form target', 'GET http://127.0.0.1/../secret.txt HTTP/1.1', 400],
    ['an asterisk', 'OPTIONS * HTTP/1.1', 405],
    ['a method that writes', 'PUT /index.html HTTP/1.1', 405],
    ['a method that deletes', 'DELETE /index.html HTTP/1.1', 405],
    ['a missing file', 'GET /nothing.js HTTP/1.1', 404],
    ['a folder without its slash', 'GET /sub HTTP/1.1', 301],
    ['a path of 20000 bytes', 'GET /' + 'a'.repeat(20000) + ' HTTP/1.1', 431],
    ['no request line at all', '\u0000\u0001\u0002\r\n\r\n', 400],
    ['a raw NUL in the request line', 'GET /index.html\u0000 HTTP/1.1', 400],
  ];

  test('answers every hostile request, sends nothing from outside, and goes on serving', async () => {
    const table = [];
    for (const [what, line, status] of hostile) {
      const raw = await exchange(line + (line.includes('HTTP/') ? '\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' : ''));
      assert.ok(raw.length > 0, `${what}: no answer`);
      const answer = parse(raw);
      table.push(`${String(answer.status).padEnd(4)} ${what}`);
      assert.equal(answer.status, status, `${what}: ${line.slice(0, 60)}`);
      assert.ok(!raw.toString('latin1').includes(secret), `${what}: the file outside was sent`);
    }
    if (process.env.GREETING_SERVE_TABLE) console.log(table.join('\n'));
    const ordinary = await get('/');
    assert.equal(ordinary.status, 200);
    assert.match(ordinary.body.toString(), /<title>t<\/title>/);
  });

  test('sends each type the browser needs, and the content policy with every answer', async () => {
    const cases = [
      ['/', 'text/html; charset=utf-8'],
      ['/program.wasm', 'application/wasm'],
      ['/picture.png', 'image/png'],
    ];
    for (const [target, type] of cases) {
      const answer = await get(target);
      assert.equal(answer.status, 200, target);
      assert.equal(answer.headers['content-type'], type, target);
      assert.equal(answer.headers['content-security-policy'], strictPolicy, target);
    }
    assert.equal((await get('/sub')).headers.location, '/sub/');
    assert.equal((await get('/sub?date=07-01')).headers.location, '/sub/?date=07-01');
    assert.equal((await get('/nothing')).headers['content-security-policy'], strictPolicy);
  });

  test('compresses what it can by what the client takes', async () => {
    const original = fs.readFileSync(path.join(site, 'program.wasm'));
    const cases = [
      ['gzip, deflate, br', 'br', zlib.brotliDecompressSync],
      ['gzip', 'gzip', zlib.gunzipSync],
      ['br;q=0, gzip;q=0.5', 'gzip', zlib.gunzipSync],
      ['*', 'br', zlib.brotliDecompressSync],
      ['identity', undefined, (body) => body],
      ['br;q=0, gzip;q=0', undefined, (body) => body],
    ];
    for (const [accepted, encoding, decode] of cases) {
      const answer = await get('/program.wasm', {'Accept-Encoding': accepted});
      assert.equal(answer.headers['content-encoding'], encoding, accepted);
      assert.equal(answer.headers.vary, 'Accept-Encoding', accepted);
      assert.deepEqual(decode(answer.body), original, accepted);
      if (encoding) assert.ok(answer.body.length < original.length, accepted);
    }
    // A picture goes as it is, whatever the client takes.
    const picture = await get('/picture.png', {'Accept-Encoding': 'br, gzip'});
    assert.equal(picture.headers['content-encoding'], undefined);
    assert.equal(picture.body.length, 64);
  });

  test('makes a reload a 304 by its tag or its date, and a changed file a 200', async () => {
    const first = await get('/index.html', {'Accept-Encoding': 'gzip'});
    const tag = first.headers.etag;
    const date = first.headers['last-modified'];
    assert.match(tag, /^"[^"]+"$/);
    assert.ok(Number.isFinite(Date.parse(date)));
    const revalidations = [
      [{'If-None-Match': tag, 'Accept-Encoding': 'gzip'}, 304],
      [{'If-None-Match': 'W/' + tag, 'Accept-Encoding': 'gzip'}, 304],
      [{'If-None-Match': '"other", ' + tag, 'Accept-Encoding': 'gzip'}, 304],
      [{'If-None-Match': '*'}, 304],
      // The same file uncompressed is another representation, with a tag of its own.
      [{'If-None-Match': tag}, 200],
      [{'If-None-Match': '"other"', 'If-Modified-Since': date}, 200],
      [{'If-Modified-Since': date}, 304],
      [{'If-Modified-Since': new Date(Date.parse(date) - 1000).toUTCString()}, 200],
      [{'If-Modified-Since': 'not a date'}, 200],
    ];
    for (const [headers, status] of revalidations) {
      const answer = await get('/index.html', headers);
      assert.equal(answer.status, status, JSON.stringify(headers));
      if (status === 304) {
        assert.equal(answer.body.length, 0);
        assert.ok(answer.headers.etag);
      }
    }
    fs.writeFileSync(path.join(site, 'index.html'), '<!DOCTYPE html><title>changed</title>');
    const changed = await get('/index.html', {'If-None-Match': tag, 'Accept-Encoding': 'gzip'});
    assert.equal(changed.status, 200);
    assert.notEqual(changed.headers.etag, tag);
    assert.match(zlib.gunzipSync(changed.body).toString(), /changed/);
  });

  test('answers HEAD with the headers alone', async () => {
    const answer = parse(await exchange(
        'HEAD /program.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n'));
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-length'], '4096');
    assert.equal(answer.body.length, 0);
  });
});
