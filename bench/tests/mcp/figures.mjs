// The figures of docs/agents.md, measured, not tested: a tool call's round
// trip through the protocol's own client against a --serve request's over a
// bare pipe, and a screenshot's size and time.
// Usage: ZEPH_BENCH=build/release/bench/zeph-bench node bench/tests/mcp/figures.mjs
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import readline from 'node:readline';
import { bench, makeRoot, startServer } from './harness.mjs';

const calls = 2000;

function median(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function timed(n, once) {
  const times = [];
  for (let i = 0; i < n; ++i) {
    const start = process.hrtime.bigint();
    await once(i);
    times.push(Number(process.hrtime.bigint() - start) / 1000);
  }
  return median(times);
}

async function served() {
  const child = spawn(bench, ['--serve'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const ask = async (request) => {
    child.stdin.write(JSON.stringify(request) + '\n');
    return JSON.parse((await lines.next()).value);
  };
  await ask({ id: 0, line: 'on' });
  const us = await timed(calls, (i) => ask({ id: i, request: 'state', names: ['Cursor'] }));
  child.stdin.end();
  return us;
}

const root = makeRoot();
const { client } = await startServer(root);
await client.callTool({ name: 'power', arguments: { on: true } });
const mcpUs = await timed(calls, () => client.callTool({ name: 'state', arguments: { names: ['Cursor'] } }));
const serveUs = await served();
let bytes = 0;
const shotUs = await timed(200, async () => {
  const r = await client.callTool({ name: 'screenshot', arguments: {} });
  bytes = Buffer.from(r.content[0].data, 'base64').length;
});
const answerBytes = JSON.stringify(await client.callTool({ name: 'screenshot', arguments: {} })).length;
await client.close();
fs.rmSync(root, { recursive: true, force: true });
console.log(`state call, median of ${calls}: MCP ${mcpUs.toFixed(1)} us, --serve ${serveUs.toFixed(1)} us (${(mcpUs / serveUs).toFixed(2)}x)`);
console.log(`screenshot (scale 2, 228 x 128): PNG ${bytes} bytes, answer ${answerBytes} bytes, median ${shotUs.toFixed(1)} us`);
