// How the extension starts the language server: the program the setting
// `varno.varnolint.path` names, with `--lsp`, speaking over its standard
// streams.  Kept apart from the editor's API so a test can start it too.
'use strict';

const defaultProgram = 'varnolint';

// The server to start for the setting's value (an empty value means the
// program on the PATH).
function serverCommand(configuredPath) {
  const program = typeof configuredPath === 'string' && configuredPath.trim() !== '' ? configuredPath.trim() : defaultProgram;
  return { command: program, args: ['--lsp'] };
}

module.exports = { serverCommand, defaultProgram };
