-- Drives Neovim, headless, as a user would with the README's configuration:
-- opens the source, waits for varnolint's findings, hovers the directive,
-- applies the quick fix on each line asked for and saves, then fixes all of a
-- second copy at once.  What it saw goes to the report for editor_check.sh
-- to judge.
-- Environment: CONFIG_OLD and CONFIG_NEW (the README's two blocks), SOURCE,
-- HOVER_LINE, FIX_LINES (lines counted from 1, blank-separated), FIX_ALL_SOURCE
-- (a second copy, fixed all at once), REPORT.
local report = assert(io.open(os.getenv('REPORT'), 'w'))

-- One line of the report, written at once so a hang still leaves it.
local function say(text)
  report:write(text, '\n')
  report:flush()
end

-- The block for this version: vim.lsp.config came with 0.11.
local function load_configuration()
  if vim.fn.has('nvim-0.11') == 1 then
    dofile(os.getenv('CONFIG_NEW'))
  else
    dofile(os.getenv('CONFIG_OLD'))
  end
end

-- The buffer's findings, one "LINE CODE SOURCE" a line, ordered.
local function findings_text(buf)
  local lines = {}
  for _, found in ipairs(vim.diagnostic.get(buf)) do
    table.insert(lines, string.format('%d %s %s', found.lnum + 1, tostring(found.code), tostring(found.source)))
  end
  table.sort(lines, function(a, b)
    local la, lb = tonumber(a:match('^%d+')), tonumber(b:match('^%d+'))
    return la < lb or (la == lb and a < b)
  end)
  return table.concat(lines, '\n')
end

-- Waits until the buffer's findings differ from `before`, and a moment
-- longer, so a second publication in a row is seen too.
local function findings_after(buf, before)
  vim.wait(15000, function() return findings_text(buf) ~= before end, 20)
  vim.wait(300)
  return findings_text(buf)
end

-- The language server attached to the buffer, once the README's lines attach it.
local function client_of(buf)
  local ok = vim.wait(15000, function() return next(vim.lsp.buf_get_clients(buf)) ~= nil end, 20)
  assert(ok, 'no language server attached to the buffer')
  local _, client = next(vim.lsp.buf_get_clients(buf))
  return client
end

-- The one result of a request to the buffer's server.
local function request(buf, method, params)
  local replies, failure = vim.lsp.buf_request_sync(buf, method, params, 15000)
  assert(replies, string.format('%s: %s', method, tostring(failure)))
  local _, reply = next(replies)
  assert(reply, method .. ': no reply')
  assert(not reply.error, method .. ': ' .. vim.inspect(reply.error))
  return reply.result
end

-- The text of a hover's contents, whichever of the protocol's forms it takes.
local function hover_text(contents)
  if type(contents) == 'string' then return contents end
  if contents.value then return contents.value end
  local parts = {}
  for _, part in ipairs(contents) do
    table.insert(parts, type(part) == 'string' and part or part.value)
  end
  return table.concat(parts, '\n')
end

-- The hover on the first dot of a line, the directive's.
local function hover(buf, line)
  local text = vim.api.nvim_buf_get_lines(buf, line - 1, line, true)[1]
  local column = (text:find('%.') or 1) - 1
  local result = request(buf, 'textDocument/hover', {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = line - 1, character = column },
  })
  assert(result, 'no hover on line ' .. line)
  return hover_text(result.contents)
end

-- The findings of a line in the protocol's form, as the client sends them
-- back with a request for code actions.
local function protocol_findings(buf, line)
  local found = {}
  for _, item in ipairs(vim.diagnostic.get(buf, { lnum = line - 1 })) do
    table.insert(found, {
      range = { start = { line = item.lnum, character = item.col }, ['end'] = { line = item.end_lnum, character = item.end_col } },
      severity = item.severity, message = item.message, source = item.source, code = item.code,
    })
  end
  return found
end

-- Asks for the quick fixes of a line's findings and applies the one there is
-- (or the preferred one); returns its title.
local function apply_quick_fix(buf, client, line)
  local findings = protocol_findings(buf, line)
  assert(#findings > 0, 'no finding on line ' .. line)
  local actions = request(buf, 'textDocument/codeAction', {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    range = findings[1].range,
    context = { diagnostics = findings, only = { 'quickfix' } },
  }) or {}
  local fixes = vim.tbl_filter(function(action) return action.kind == 'quickfix' and action.edit end, actions)
  local chosen = #fixes == 1 and fixes[1] or vim.tbl_filter(function(action) return action.isPreferred end, fixes)[1]
  assert(chosen, string.format('line %d: %d quick fixes with an edit, none preferred: %s', line, #fixes, vim.inspect(actions)))
  vim.lsp.util.apply_workspace_edit(chosen.edit, client.offset_encoding)
  return chosen.title
end

-- Asks for the action that makes every fix at once and applies it.
local function apply_fix_all(buf, client)
  local last = vim.api.nvim_buf_line_count(buf)
  local actions = request(buf, 'textDocument/codeAction', {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    range = { start = { line = 0, character = 0 }, ['end'] = { line = last, character = 0 } },
    context = { diagnostics = {}, only = { 'source.fixAll.varnolint' } },
  }) or {}
  local all = vim.tbl_filter(function(action) return action.kind == 'source.fixAll.varnolint' and action.edit end, actions)
  assert(#all == 1, string.format('%d actions that fix all: %s', #all, vim.inspect(actions)))
  vim.lsp.util.apply_workspace_edit(all[1].edit, client.offset_encoding)
  return all[1].title
end

-- The session: the first file fixed line by line, the second all at once.
local function run()
  load_configuration()
  vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('SOURCE')))
  local buf = vim.api.nvim_get_current_buf()
  say('language ' .. vim.bo[buf].filetype)
  local client = client_of(buf)
  say('== findings on opening')
  say(findings_after(buf, ''))
  say('== hover on line ' .. os.getenv('HOVER_LINE'))
  say(hover(buf, tonumber(os.getenv('HOVER_LINE'))))
  for line in os.getenv('FIX_LINES'):gmatch('%d+') do
    local before = findings_text(buf)
    local title = apply_quick_fix(buf, client, tonumber(line))
    say('== findings after the quick fix on line ' .. line)
    say(findings_after(buf, before))
    say('-- its title: ' .. title)
  end
  vim.cmd('write')
  -- The same slips in a second file, all fixed at once.
  vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('FIX_ALL_SOURCE')))
  local second = vim.api.nvim_get_current_buf()
  say('== findings on opening the second file')
  say(findings_after(second, ''))
  local before = findings_text(second)
  local title = apply_fix_all(second, client_of(second))
  say('== findings after fixing all')
  say(findings_after(second, before))
  say('-- its title: ' .. title)
  vim.cmd('write')
  say('== end')
end

local ok, failure = pcall(run)
if not ok then
  say('FAILED: ' .. tostring(failure))
end
report:close()
vim.lsp.stop_client(vim.lsp.get_active_clients())
vim.wait(2000, function() return #vim.lsp.get_active_clients() == 0 end, 20)
vim.cmd(ok and 'qall!' or 'cquit 1')
