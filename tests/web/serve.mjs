// A small static file server for the browser tests and benchmarks: the build folder at /, the
// repository's tests/ folder at /tests/. Counts the bytes it sends, by path, for the
// download-size figures; can compress like a web server does (gzip when asked).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.gqs': 'text/plain; charset=utf-8', '.md': 'text/plain; charset=utf-8',
};

export function serve(buildDir, testsDir) {
  const sent = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let rel = decodeURIComponent(url.pathname);
    let root = buildDir;
    if (rel.startsWith('/tests/')) { root = testsDir; rel = rel.slice('/tests'.length); }
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404); res.end(); return;
    }
    const body = fs.readFileSync(file);
    const type = types[path.extname(file)] || 'application/octet-stream';
    // Compressed as a web server would: text, JavaScript, wasm and the data package; PNG is
    // compressed already.
    const gzip = /gzip/.test(req.headers['accept-encoding'] || '') && !file.endsWith('.png');
    const out = gzip ? zlib.gzipSync(body, { level: 9 }) : body;
    res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store',
      ...(gzip ? { 'Content-Encoding': 'gzip' } : {}) });
    res.end(out, () => sent.push({ path: rel, bytes: out.length, raw: body.length, end: Date.now() }));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, port: server.address().port, sent }));
  });
}
