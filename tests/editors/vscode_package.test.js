// The packed extension: the .vsix holds the bundled client, the grammar, the
// language's settings and the manifest, and nothing of the sources or the
// node modules; what the manifest names is in it; and the command the client
// starts for a setting is `varnolint --lsp`, which answers as a server.
//   VSIX=... EXTENSION=editors/vscode [VARNOLINT=...] node --test tests/editors/vscode_package.test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawn } = require('node:child_process');
const yauzl = require('yauzl');

const extension = process.env.EXTENSION || path.join(__dirname, '../../editors/vscode');
const { serverCommand } = require(path.join(extension, 'src/server_command.js'));

// The vsix's entries: name to contents.
function entriesOf(file) {
  return new Promise((resolve, reject) => {
    yauzl.open(file, { lazyEntries: true }, (error, zip) => {
      if (error) return reject(error);
      const entries = new Map();
      zip.on('entry', (entry) => {
        zip.openReadStream(entry, (streamError, stream) => {
          if (streamError) return reject(streamError);
          const chunks = [];
          stream.on('data', (chunk) => chunks.push(chunk));
          stream.on('end', () => {
            entries.set(entry.fileName, Buffer.concat(chunks));
            zip.readEntry();
          });
        });
      });
      zip.on('end', () => resolve(entries));
      zip.on('error', reject);
      zip.readEntry();
    });
  });
}

test('the vsix holds the extension and no more', async () => {
  const entries = await entriesOf(process.env.VSIX);
  assert.deepEqual([...entries.keys()].sort(), [
    '[Content_Types].xml',
    'extension.vsixmanifest',
    'extension/LICENSE.txt',
    'extension/dist/extension.js',
    'extension/language-configuration.json',
    'extension/package.json',
    'extension/readme.md',
    'extension/syntaxes/varno.tmLanguage.json',
  ]);
  const manifest = JSON.parse(entries.get('extension/package.json'));
  assert.equal(manifest.license, 'MIT');
  assert.match(entries.get('extension/LICENSE.txt').toString(), /^MIT License/);
  const named = [manifest.main, ...manifest.contributes.grammars.map((g) => g.path),
    ...manifest.contributes.languages.map((l) => l.configuration)];
  for (const file of named) assert.ok(entries.has(path.posix.join('extension', file)), `${file} is named but not packed`);
  // The client is bundled: it asks for nothing but the editor's own module.
  const bundle = entries.get('extension/dist/extension.js').toString();
  const required = [...bundle.matchAll(/require\("([^"]+)"\)/g)].map((match) => match[1]);
  const outside = required.filter((name) => name !== 'vscode' && !name.startsWith('node:') && !require('node:module').isBuiltin(name));
  assert.deepEqual(outside, [], 'the bundle requires modules it does not hold');
  assert.ok(required.includes('vscode'));
});

test('the setting names the program, started with --lsp', () => {
  assert.deepEqual(serverCommand(undefined), { command: 'varnolint', args: ['--lsp'] });
  assert.deepEqual(serverCommand('  '), { command: 'varnolint', args: ['--lsp'] });
  assert.deepEqual(serverCommand('/opt/varno/bin/varnolint'), { command: '/opt/varno/bin/varnolint', args: ['--lsp'] });
});

// One message in the protocol's framing.
function framed(message) {
  const body = Buffer.from(JSON.stringify(message));
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]);
}

test('the command the client starts answers initialize and shuts down', { skip: !process.env.VARNOLINT && 'VARNOLINT not given' }, async () => {
  const { command, args } = serverCommand(process.env.VARNOLINT);
  const server = spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  let received = Buffer.alloc(0);
  server.stdout.on('data', (chunk) => { received = Buffer.concat([received, chunk]); });
  server.stdin.on('error', () => {}); // a server that ends early fails on its status below
  const ended = new Promise((resolve) => server.on('exit', (code) => resolve(code)));
  server.stdin.write(framed({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { processId: process.pid, rootUri: null, capabilities: {} } }));
  server.stdin.write(framed({ jsonrpc: '2.0', method: 'initialized', params: {} }));
  server.stdin.write(framed({ jsonrpc: '2.0', id: 2, method: 'shutdown' }));
  server.stdin.write(framed({ jsonrpc: '2.0', method: 'exit' }));
  server.stdin.end();
  const timer = setTimeout(() => server.kill(), 15000);
  const status = await ended;
  clearTimeout(timer);
  assert.equal(status, 0, 'exit after shutdown ends with status 0');
  const replies = received.toString().split(/Content-Length: \d+\r\n\r\n/).filter(Boolean).map((text) => JSON.parse(text));
  const initialized = replies.find((reply) => reply.id === 1);
  assert.ok(initialized && initialized.result, 'no reply to initialize');
  const offered = initialized.result.capabilities;
  assert.ok(offered.textDocumentSync !== undefined, 'no text sync offered');
  assert.ok(offered.hoverProvider, 'no hover offered');
  assert.ok(offered.codeActionProvider, 'no code actions offered');
  assert.ok(replies.some((reply) => reply.id === 2 && 'result' in reply), 'no reply to shutdown');
});
