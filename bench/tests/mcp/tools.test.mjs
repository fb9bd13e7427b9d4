// The bench's MCP server as an agent sees it, through the protocol's own
// client: the tools and their schemas, each tool called, a screenshot held
// to the bench's own picture, and the root no tool may leave.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import Ajv from 'ajv';
import fs from 'node:fs';
import path from 'node:path';
import { startServer, makeRoot, textOf, imageOf, goldenRows, decodePng } from './harness.mjs';

// The tools an agent is promised (docs/agents.md), with what each may do to
// the instrument: [name, readOnly, destructive, idempotent].
const promised = [
  ['power', false, true, true],
  ['press', false, false, false],
  ['set_sensors', false, false, true],
  ['receive_frame', false, false, false],
  ['connect', false, false, true],
  ['disconnect', false, false, true],
  ['wait', false, false, false],
  ['wait_until', false, false, false],
  ['screenshot', true, false, true],
  ['state', true, false, true],
  ['frames', true, false, false],
  ['lamp', true, false, true],
  ['run_script', false, true, false],
  ['expect_screen', false, false, true],
];

let root;
let client;
let transport;
before(async () => {
  root = makeRoot('menus/main_menu_exit.lcd', 'menus/main_menu_display.lcd');
  ({ client, transport } = await startServer(root));
});
after(async () => {
  await client.close();
  fs.rmSync(root, { recursive: true, force: true });
});

const call = (name, args = {}) => client.callTool({ name, arguments: args });

test('the server names itself and offers tools', () => {
  assert.equal(client.getServerVersion().name, 'zeph-bench');
  assert.ok(client.getServerCapabilities().tools);
});

test('every tool is listed with a valid schema, one line of description and its annotations', async () => {
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name).sort(), promised.map((p) => p[0]).sort());
  const ajv = new Ajv({ strict: true, allowUnionTypes: true, allErrors: true });
  for (const [name, readOnly, destructive, idempotent] of promised) {
    const tool = tools.find((t) => t.name === name);
    assert.equal(tool.inputSchema.type, 'object', name);
    assert.doesNotThrow(() => ajv.compile(tool.inputSchema), name);
    assert.match(tool.description, /^[^\n]{10,140}$/, name);
    assert.deepEqual(
      tool.annotations,
      { readOnlyHint: readOnly, destructiveHint: destructive, idempotentHint: idempotent, openWorldHint: false },
      name,
    );
  }
  // The schemas hold the ranges the server holds.
  const checked = [
    ['press', { key: 'left', count: 100 }, true],
    ['press', { key: 'push', count: 101 }, false],
    ['press', { key: 'up' }, false],
    ['press', { count: 1 }, false],
    ['set_sensors', { roll: -180, g: 65535 }, true],
    ['set_sensors', { pitch: 91 }, false],
    ['set_sensors', { bank: 3 }, false],
    ['receive_frame', { address: 229, body: [50, 44, 1] }, true],
    ['receive_frame', { address: 256 }, false],
    ['screenshot', { scale: 8 }, true],
    ['screenshot', { scale: 0 }, false],
    ['wait_until', { variable: 'Cursor', op: '>=', value: 2, within_ms: 500 }, true],
    ['wait_until', { variable: 'Cursor', op: '=>', value: 2 }, false],
    ['power', {}, false],
  ];
  for (const [name, args, valid] of checked) {
    const validate = ajv.compile(tools.find((t) => t.name === name).inputSchema);
    assert.equal(validate(args), valid, `${name} ${JSON.stringify(args)}`);
  }
});

test('an agent walks from power-on to the main menu and looks at it', async () => {
  let r = await call('power', { on: true });
  assert.equal(r.isError, false, textOf(r));
  // The splash runs 80 frames; then the main display page is current.
  r = await call('wait', { passes: 80 });
  assert.equal(r.isError, false, textOf(r));
  r = await call('state', { names: ['CurrentPage', 'PowerOnDepth'] });
  assert.deepEqual(r.structuredContent.state, { CurrentPage: 'MainDisplayPage', PowerOnDepth: 1 });
  r = await call('power', { on: true });
  assert.match(textOf(r), /already on/);
  r = await call('press', { key: 'push' });
  assert.equal(r.isError, false);
  await call('wait', { passes: 1 });
  r = await call('state', { names: ['CurrentPage', 'Cursor'] });
  assert.deepEqual(r.structuredContent.state, { CurrentPage: 'MainMenuPage', Cursor: 0 });
  r = await call('screenshot');
  assert.deepEqual(r.structuredContent.rows, goldenRows('menus/main_menu_exit.lcd'));
  r = await call('expect_screen', { golden: 'main_menu_exit.lcd' });
  assert.equal(r.structuredContent.matches, true, textOf(r));
  r = await call('press', { key: 'right' });
  await call('wait', { passes: 1 });
  r = await call('expect_screen', { golden: 'main_menu_display.lcd' });
  assert.equal(r.structuredContent.matches, true, textOf(r));
  r = await call('lamp');
  assert.deepEqual(r.structuredContent, { lamp: 'maroon' });
  r = await call('state');
  assert.equal(r.structuredContent.state.CurrentPage, 'MainMenuPage');
  assert.ok(Object.keys(r.structuredContent.state).length > 20);
});

test("a screenshot's picture is the bench's own, magnified as asked", async () => {
  const r = await call('run_script', { script: 'save lcd bench.png\nprint Cursor' });
  assert.equal(r.isError, false, textOf(r));
  assert.equal(r.structuredContent.output, 'Cursor=1\n');
  const own = fs.readFileSync(path.join(root, 'bench.png'));
  const shot = await call('screenshot');
  assert.deepEqual(imageOf(shot), own);
  // Three times: every LCD pixel a 3 x 3 block of the colour the bench gives it.
  const big = await call('screenshot', { scale: 3 });
  const picture = decodePng(imageOf(big));
  const reference = decodePng(own);
  assert.equal(picture.width, 342);
  assert.equal(picture.height, 192);
  for (let y = 0; y < 64; ++y)
    for (let x = 0; x < 114; ++x)
      for (const [dx, dy] of [[0, 0], [2, 2]])
        assert.equal(picture.pixel(x * 3 + dx, y * 3 + dy), reference.pixel(x * 2, y * 2), `pixel ${x},${y}`);
});

test('a screen that differs comes with the difference picture the bench writes', async () => {
  const r = await call('expect_screen', { golden: 'main_menu_exit.lcd' });
  assert.equal(r.isError, false);
  assert.equal(r.structuredContent.matches, false);
  assert.ok(r.structuredContent.pixels > 0);
  assert.deepEqual(imageOf(r), fs.readFileSync(path.join(root, 'mcp.main_menu_exit.diff.png')));
});

test('frames: a frame received is decoded once, and a spoilt one is bad', async () => {
  await call('frames');
  let r = await call('connect');
  assert.equal(r.isError, false);
  r = await call('receive_frame', { address: 0xe5, body: [0x32, 0x2c, 0x01] });
  assert.equal(r.isError, false, textOf(r));
  await call('wait', { passes: 1 });
  r = await call('frames');
  // A compass heading of 300: 82 E5 03 32 2C 01, checksum A5^E5^03^32^2C^01 = 5C, 83.
  const rx = r.structuredContent.frames.filter((f) => f.dir === 'rx');
  assert.deepEqual(
    rx.map((f) => [f.bytes, f.kind, f.verdict]),
    [[[130, 229, 3, 50, 44, 1, 92, 131], 'heading', 'ok']],
  );
  r = await call('state', { names: ['Heading'] });
  assert.equal(r.structuredContent.state.Heading, 300);
  assert.deepEqual((await call('frames')).structuredContent.frames, []);
  await call('receive_frame', { address: 0xe5, body: [0x32, 0x2c, 0x01], spoilt: true });
  await call('wait', { passes: 1 });
  const spoilt = (await call('frames')).structuredContent.frames.filter((f) => f.dir === 'rx');
  assert.equal(spoilt.length, 1);
  assert.notEqual(spoilt[0].verdict, 'ok');
  assert.deepEqual(spoilt[0].marks, []);
  // A break on the wire is a zero byte, marked by its index in bytes.
  r = await call('run_script', { script: 'break 10ms\nwait 300ms' });
  assert.equal(r.isError, false, textOf(r));
  const broken = (await call('frames')).structuredContent.frames.filter((f) => f.dir === 'rx');
  assert.deepEqual(
    broken.map((f) => [f.bytes, f.marks]),
    [[[0], [{ at: 0, mark: 'break' }]]],
  );
  await call('disconnect');
});

test('wait_until tells whether its condition held within the limit', async () => {
  await call('set_sensors', { heading: 10 });
  const cases = [
    [{ variable: 'CurrentPage', value: 'MainMenuPage', within_passes: 5 }, true],
    [{ variable: 'Cursor', op: '>=', value: 1 }, true],
    [{ variable: 'Cursor', value: 3, within_passes: 5 }, false],
    [{ variable: 'lamp', value: 'maroon' }, true],
    [{ frame: 'rx heading', within_ms: 400 }, false],
  ];
  for (const [args, held] of cases) {
    const r = await call('wait_until', args);
    assert.equal(r.isError, false, textOf(r));
    assert.equal(r.structuredContent.held, held, JSON.stringify(args));
    if (!held) assert.match(r.structuredContent.message, /not so|no .*frame|after/, JSON.stringify(args));
  }
});

test('every bad call is a result with isError and a sentence, and the session goes on', async () => {
  const cases = [
    ['press', { key: 'push', count: 101 }, /count is a whole number from 1 to 100, not 101/],
    ['press', { key: 'up' }, /key is f1, push, f2, right or left/],
    ['press', {}, /needs a key/],
    ['press', { key: 'push', hard: true }, /unknown argument 'hard'/],
    ['set_sensors', { pitch: 91 }, /pitch is a whole number from -90 to 90, not 91/],
    ['set_sensors', { heading: 1.5 }, /heading is a whole number from 0 to 359/],
    ['set_sensors', {}, /needs at least one/],
    ['wait', { passes: 0 }, /passes is a whole number from 1 to 100000, not 0/],
    ['wait', { passes: 1, ms: 40 }, /not both/],
    ['wait', { ms: 3600001 }, /ms is a whole number from 1 to 3600000/],
    ['wait_until', { variable: 'Nope', value: 1 }, /unknown variable/],
    ['wait_until', { frame: 'sideways heading' }, /unknown direction 'sideways' \(rx, tx or any\)/],
    ['receive_frame', { address: 256, body: [] }, /address is a whole number from 0 to 255, not 256/],
    ['receive_frame', { address: 1, body: [300] }, /bytes, whole numbers from 0 to 255/],
    ['power', { on: 'yes' }, /on is true or false/],
    ['screenshot', { scale: 9 }, /scale is a whole number from 1 to 8, not 9/],
    ['state', { names: ['cursor'] }, /unknown variable 'cursor' \(did you mean Cursor\?\)/],
    ['run_script', { script: 'push\nfly away' }, /line 2: unknown command/],
    ['run_script', { script: 'close' }, /close would end the session/],
    ['expect_screen', { golden: 'missing.lcd' }, /no golden missing\.lcd/],
    ['timeline', {}, /unknown tool 'timeline' \(power, press/],
  ];
  for (const [name, args, said] of cases) {
    const r = await call(name, args);
    assert.equal(r.isError, true, `${name} ${JSON.stringify(args)}`);
    assert.match(textOf(r), said, `${name} ${JSON.stringify(args)}`);
  }
  // A refused script ran none of its lines.
  const cursor = (await call('state', { names: ['Cursor'] })).structuredContent.state.Cursor;
  await call('run_script', { script: 'right\nwait 1\nexpect Cursor 9 9' });
  assert.equal((await call('state', { names: ['Cursor'] })).structuredContent.state.Cursor, cursor);
  await client.ping();
});

test('no tool names a file outside the root', async () => {
  const outside = makeRoot('menus/main_menu_exit.lcd');
  fs.symlinkSync(outside, path.join(root, 'away'));
  const cases = [
    ['expect_screen', { golden: '../main_menu_exit.lcd' }],
    ['expect_screen', { golden: path.join(outside, 'main_menu_exit.lcd') }],
    ['expect_screen', { golden: 'away/main_menu_exit.lcd' }],
    ['run_script', { script: 'save lcd away/picture.png' }],
    ['run_script', { script: 'save lcd sub/../../picture.png' }],
    ['run_script', { script: `expect lcd ${outside}/new.lcd` }],
    ['run_script', { script: 'replay away/some.trace' }],
  ];
  for (const [name, args] of cases) {
    const r = await call(name, args);
    assert.equal(r.isError, true, `${name} ${JSON.stringify(args)}: ${textOf(r)}`);
    assert.match(textOf(r), /leads out of the root|is absolute/, `${name} ${JSON.stringify(args)}`);
  }
  assert.deepEqual(fs.readdirSync(outside), ['main_menu_exit.lcd']);
  fs.rmSync(outside, { recursive: true, force: true });
  // Within the root, a file is named as it stands.
  const r = await call('run_script', { script: 'save lcd inside.png' });
  assert.equal(r.isError, false, textOf(r));
  assert.ok(fs.existsSync(path.join(root, 'inside.png')));
});
