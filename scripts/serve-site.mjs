#!/usr/bin/env node
// Serves a folder over HTTP on 127.0.0.1, as any static web server would: `make web-serve` serves
// the web page with it, and the page's tests load the page from it.
//
//     scripts/serve-site.mjs FOLDER [PORT]
//
// Whatever a request holds, it gets an answer and the server goes on: a path that cannot be
// decoded, or that holds a NUL or another control character, is a 400; one that leads out of
// the folder, by dots or through a symbolic link, a 403. Files go out compressed when the
// client takes it (brotli, else gzip), each with a strong ETag and its Last-Modified date, so a
// reload that names them is answered 304 with no body. Every answer carries the page's content
// policy, which the page is written to work under.
import crypto from 'node:crypto';
import fs from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};
// Pictures are compressed already.
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm',
                              '.svg', '.txt']);

// Scripts and the program from the site itself only, WebAssembly compiled from them, and nothing
// inline.
export const strictPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// The encodings the client takes, best first, from its Accept-Encoding header.
function encodingsTaken(header) {
  const taken = new Map();
  for (const part of (header || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let quality = 1;
    for (const parameter of parameters) {
      const [key, value] = parameter.trim().split('=');
      if (key === 'q') quality = Number(value);
    }
    taken.set(name, Number.isFinite(quality) ? quality : 0);
  }
  const wanted = (name) => (taken.has(name) ? taken.get(name) : taken.get('*') ?? 0) > 0;
  return ['br', 'gzip'].filter(wanted);
}

// Whether an If-None-Match header names `tag` (the weak comparison, as for a GET).
function namesTag(header, tag) {
  return header.split(',').some((entry) => {
    const value = entry.trim();
    return value === '*' || value.replace(/^W\//, '') === tag;
  });
}

// The path a request asks for, as a file name relative to the folder, or an HTTP status when
// the request cannot be served.
function wantedPath(target) {
  // Only a path of this origin: no absolute form, no asterisk, no authority.
  if (!target.startsWith('/') || target.startsWith('//')) return 400;
  let wanted;
  try {
    wanted = decodeURIComponent(new URL(target, 'http://localhost').pathname);
  } catch {
    return 400;  // a malformed escape, or a path the URL parser refuses
  }
  // No file name holds a NUL, and no file of a site needs a control character.
  if (/[\u0000-\u001f\u007f]/.test(wanted)) return 400;
  return wanted.endsWith('/') ? wanted + 'index.html' : wanted;
}

// A file's bytes and what describes them, read once for each change of the file.
class FileCache {
  constructor() {
    this.entries = new Map();
  }

  async get(file, stat) {
    const known = this.entries.get(file);
    if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known;
    const data = await fs.readFile(file);
    const hash = crypto.createHash('sha256').update(data).digest('base64url').slice(0, 22);
    const entry = {mtimeMs: stat.mtimeMs, size: stat.size, data, hash, encoded: new Map()};
    this.entries.set(file, entry);
    return entry;
  }

  static encode(entry, encoding) {
    if (!entry.encoded.has(encoding)) {
      entry.encoded.set(encoding, encoding === 'br'
                                      ? zlib.brotliCompressSync(entry.data)
                                      : zlib.gzipSync(entry.data, {level: 9}));
    }
    return entry.encoded.get(encoding);
  }
}

// Answers one request; every way it can go ends in a response.
async function answer(root, realRoot, cache, policy, request, response) {
  const common = {'Content-Security-Policy': policy, 'X-Content-Type-Options': 'nosniff'};
  const refuse = (status, headers = {}) => {
    response.writeHead(status, {...common, ...headers, 'Content-Length': 0}).end();
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') return refuse(405, {Allow: 'GET, HEAD'});
  const wanted = wantedPath(request.url);
  if (typeof wanted === 'number') return refuse(wanted);
  const file = path.join(root, wanted);
  if (file !== root && !file.startsWith(root + path.sep)) return refuse(403);

  let real;
  let stat;
  try {
    real = await fs.realpath(file);
    stat = await fs.stat(real);
  } catch {
    return refuse(404);
  }
  // A symbolic link inside the folder may still lead out of it.
  if (real !== realRoot && !real.startsWith(realRoot + path.sep)) return refuse(403);
  if (stat.isDirectory()) {
    const query = request.url.includes('?') ? request.url.slice(request.url.indexOf('?')) : '';
    return refuse(301, {Location: encodeURI(wanted + '/') + query});
  }
  if (!stat.isFile()) return refuse(404);

  const entry = await cache.get(real, stat);
  const extension = path.extname(real).toLowerCase();
  const encoding = compressible.has(extension)
                       ? encodingsTaken(request.headers['accept-encoding'])[0]
                       : undefined;
  const tag = '"' + entry.hash + (encoding ? '-' + encoding : '') + '"';
  const headers = {
    ...common,
    'Content-Type': types[extension] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'ETag': tag,
    'Last-Modified': new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString(),
  };
  if (compressible.has(extension)) headers['Vary'] = 'Accept-Encoding';

  const noneMatch = request.headers['if-none-match'];
  const modifiedSince = Date.parse(request.headers['if-modified-since'] || '');
  const unchanged = noneMatch !== undefined
                        ? namesTag(noneMatch, tag)
                        : Number.isFinite(modifiedSince) && Math.floor(stat.mtimeMs / 1000) * 1000 <= modifiedSince;
  if (unchanged) {
    response.writeHead(304, headers).end();
    return;
  }
  const body = encoding ? FileCache.encode(entry, encoding) : entry.data;
  if (encoding) headers['Content-Encoding'] = encoding;
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

// Starts serving `folder` on `port` (0: any free one), with `policy` as the content security
// policy of every answer; resolves to the server once it listens.
export async function serveSite(folder, {port = 0, policy = strictPolicy} = {}) {
  const root = path.resolve(folder);
  const realRoot = await fs.realpath(root);
  const cache = new FileCache();
  const server = http.createServer((request, response) => {
    answer(root, realRoot, cache, policy, request, response).catch(() => {
      // A file that went away or could not be read meanwhile.
      if (!response.headersSent) {
        response.writeHead(500, {'Content-Length': 0}).end();
      } else {
        response.destroy();
      }
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port = '8000'] = process.argv.slice(2);
  const index = folder && (await fs.stat(path.join(folder, 'index.html')).catch(() => null));
  if (!index) {
    console.error('serve-site: no index.html in ' + (folder || 'the folder given'));
    process.exit(2);
  }
  const server = await serveSite(folder, {port: Number(port)});
  console.log('Serving ' + folder + ' on http://127.0.0.1:' + server.address().port + '/');
}
