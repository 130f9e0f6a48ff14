// The VARNO extension's client: starts `varnolint --lsp` for NAME.A files
// and restarts it when the setting that names the program changes.
'use strict';

const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');
const { serverCommand } = require('./server_command');

let client;

// A client for the program the settings name now.
function makeClient() {
  const configured = vscode.workspace.getConfiguration('varno').get('varnolint.path');
  const { command, args } = serverCommand(configured);
  const serverOptions = { command, args, transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [{ language: 'varno' }],
    diagnosticCollectionName: 'varnolint',
  };
  return new LanguageClient('varnolint', 'varnolint', serverOptions, clientOptions);
}

// The client is stopped before a new one starts, so two servers never serve one file.
async function restart() {
  if (client) {
    await client.stop();
  }
  client = makeClient();
  await client.start();
}

function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration((change) => {
      if (change.affectsConfiguration('varno.varnolint.path')) {
        restart().catch((error) => vscode.window.showErrorMessage(`varnolint: ${error.message}`));
      }
    }),
  );
  return restart().catch((error) =>
    vscode.window.showErrorMessage(
      `varnolint --lsp could not be started (${error.message}); set varno.varnolint.path to the program`,
    ),
  );
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
