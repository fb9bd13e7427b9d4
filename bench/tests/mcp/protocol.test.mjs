// The protocol's own rules, held line by line with a bare pipe: what is
// answered, what is not, and that a long session answers every call without
// growing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import readline from 'node:readline';
import { bench, makeRoot, startServer } from './harness.mjs';

// The server on a pipe: send(line) and the answers as they come.
function bare(root) {
  const child = spawn(bench, ['--mcp'], { cwd: root, stdio: ['pipe', 'pipe', 'inherit'] });
  const answers = [];
  let waiting = null;
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    answers.push(JSON.parse(line));
    if (waiting && answers.length >= waiting.count) waiting.resolve();
  });
  return {
    send: (text) => child.stdin.write(text + '\n'),
    // Every answer once count have come.
    // Every answer once count have come, or those there are after a minute.
    until: (count) =>
      new Promise((resolve) => {
        const timer = setTimeout(resolve, 60000);
        waiting = { count, resolve: () => (clearTimeout(timer), resolve()) };
        if (answers.length >= count) waiting.resolve();
      }).then(() => answers),
    // The input ended, the server's exit status; one still running after a
    // minute is stopped.
    end: () =>
      new Promise((resolve) => {
        const timer = setTimeout(() => child.kill(), 60000);
        child.on('close', (code) => (clearTimeout(timer), resolve(code)));
        child.stdin.end();
      }),
  };
}

test('each message is answered as JSON-RPC says, and notifications not at all', async () => {
  const root = makeRoot();
  const server = bare(root);
  const cases = [
    // [line sent, the answer expected: null for none]
    ['{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"t","version":"1"}}}',
      { id: 1, result: { protocolVersion: '2024-11-05' } }],
    ['{"jsonrpc":"2.0","method":"notifications/initialized"}', null],
    ['{"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}}', null],
    ['{"jsonrpc":"2.0","id":"p","method":"ping"}', { id: 'p', result: {} }],
    ['{"jsonrpc":"2.0","id":2,"method":"resources/list"}', { id: 2, error: { code: -32601 } }],
    ['{"jsonrpc":"2.0","id":3,', { id: null, error: { code: -32700 } }],
    ['[{"jsonrpc":"2.0","id":4,"method":"ping"}]', { id: null, error: { code: -32600 } }],
    ['{"id":5,"method":"ping"}', { id: null, error: { code: -32600 } }],
    ['{"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"arguments":{}}}', { id: 6, error: { code: -32602 } }],
    ['{"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"lamp","arguments":[]}}', { id: 7, error: { code: -32602 } }],
    ['{"jsonrpc":"2.0","id":8,"result":{}}', null],
    [`{"jsonrpc":"2.0","id":9,"method":"ping","params":${'['.repeat(100)}${']'.repeat(100)}}`, { id: null, error: { code: -32700 } }],
    ['{"jsonrpc":"2.0","id":10,"method":"initialize","params":{"protocolVersion":"1999-01-01"}}',
      { id: 10, result: { protocolVersion: '2025-11-25' } }],
  ];
  const expected = cases.filter((c) => c[1] !== null).map((c) => c[1]);
  for (const [line] of cases) server.send(line);
  server.send('{"jsonrpc":"2.0","id":"last","method":"ping"}');
  const answers = await server.until(expected.length + 1);
  const status = await server.end();
  fs.rmSync(root, { recursive: true, force: true });
  assert.equal(answers.length, expected.length + 1);
  assert.equal(status, 0);
  answers.forEach((a, i) => {
    assert.equal(a.jsonrpc, '2.0');
    if (i === expected.length) return assert.deepEqual(a, { jsonrpc: '2.0', id: 'last', result: {} });
    const want = expected[i];
    assert.equal(a.id, want.id, JSON.stringify(a));
    if (want.error) {
      assert.equal(a.error.code, want.error.code, JSON.stringify(a));
      assert.match(a.error.message, /\S/);
    } else {
      for (const [k, v] of Object.entries(want.result)) assert.equal(a.result[k], v, JSON.stringify(a));
    }
  });
});

// The server's resident memory, in kB.
function residentKb(pid) {
  const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
  return Number(line.match(/\d+/)[0]);
}

// Under AddressSanitizer freed memory is held back for a while, so the
// resident size grows whatever the server does: there LeakSanitizer's word
// at the server's exit is the leak check.
const sanitized = process.env.ASAN_OPTIONS !== undefined;

test('a session of 1,000 calls loses no answer and does not grow', async () => {
  const root = makeRoot();
  const { client, transport } = await startServer(root);
  let stderr = '';
  transport.stderr.on('data', (chunk) => (stderr += chunk));
  try {
    await client.callTool({ name: 'power', arguments: { on: true } });
    const round = [
      ['press', { key: 'right' }],
      ['screenshot', {}],
      ['state', { names: ['Cursor', 'CurrentPage'] }],
      ['frames', {}],
      ['run_script', { script: 'print Cursor\nwait 2' }],
      ['wait', { ms: 100 }],
      ['press', { key: 'push', count: 0 }],
      ['set_sensors', { heading: 90 }],
    ];
    let baseline = 0;
    for (let i = 0; i < 1000; ++i) {
      const [name, args] = round[i % round.length];
      const r = await client.callTool({ name, arguments: args });
      assert.equal(r.isError, name === 'press' && args.count === 0, `call ${i}: ${name}`);
      if (name === 'run_script') assert.match(r.structuredContent.output, /^Cursor=\d+\n$/, `call ${i}`);
      if (i === 199) baseline = residentKb(transport.pid);
    }
    await client.ping();
    // The instrument's state is fixed in size: 800 more calls may add pages
    // the allocator keeps, never a megabyte a hundred calls.
    const grown = residentKb(transport.pid) - baseline;
    if (!sanitized) assert.ok(grown < 4096, `grew by ${grown} kB over 800 calls`);
  } finally {
    await client.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
  assert.doesNotMatch(stderr, /Sanitizer/);
});
