// Starts zeph-bench --mcp under the protocol's own client, in a root folder
// of the test's own, and reads what the answers carry: PNG pictures, the
// goldens' text rows.
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

export const bench = process.env.ZEPH_BENCH;
if (!bench) throw new Error('ZEPH_BENCH names the zeph-bench program under test');

const here = path.dirname(fileURLToPath(import.meta.url));
export const goldens = path.resolve(here, '../../../tests/golden');

// A new root folder holding copies of the goldens named.
export function makeRoot(...goldenNames) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zeph-mcp-'));
  for (const name of goldenNames) fs.copyFileSync(path.join(goldens, name), path.join(root, path.basename(name)));
  return root;
}

export async function startServer(root, extraArgs = []) {
  const transport = new StdioClientTransport({
    command: bench,
    args: ['--mcp', ...extraArgs],
    cwd: root,
    stderr: 'pipe',
  });
  const client = new Client({ name: 'zeph-mcp-tests', version: '1.0.0' });
  await client.connect(transport);
  return { client, transport };
}

// The text of a result's first text content.
export function textOf(result) {
  return result.content.find((c) => c.type === 'text').text;
}

export function imageOf(result) {
  const image = result.content.find((c) => c.type === 'image');
  return image && Buffer.from(image.data, 'base64');
}

// A golden's 64 rows of '#' and '.'.
export function goldenRows(name) {
  return fs.readFileSync(path.join(goldens, name), 'utf8').split(/\r?\n/).filter((l) => l.length > 0);
}

// Decodes an 8-bit RGB PNG without filtering (as the bench writes them):
// { width, height, pixel(x, y) -> 0xRRGGBB }.
export function decodePng(bytes) {
  if (bytes.subarray(0, 8).toString('hex') !== '89504e470d0a1a0a') throw new Error('not a PNG');
  let at = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2) throw new Error('not 8-bit RGB');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = 1 + width * 3;
  if (raw.length !== stride * height) throw new Error('image data of the wrong size');
  return {
    width,
    height,
    pixel(x, y) {
      const o = y * stride + 1 + x * 3;
      if (raw[y * stride] !== 0) throw new Error('a filtered row');
      return (raw[o] << 16) | (raw[o + 1] << 8) | raw[o + 2];
    },
  };
}
