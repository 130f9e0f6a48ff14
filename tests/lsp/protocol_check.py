#!/usr/bin/env python3
"""The language server as an editor meets it: `varnolint --lsp` started as a
process and driven through its standard input and output by a small client,
one fresh server for each case.  Every answer is waited for with a time
limit, so a server that hangs fails the case instead of stalling the suite.

    protocol_check.py --varno VARNO [--emulator WINE] --scratch FOLDER [--timeout S] -- SERVER-COMMAND...

VARNO is the built varno (run under WINE when given): the hover on a
directive line must show exactly what it writes for that line.  The server
command may start with an emulator too, for the Windows program.
"""
import argparse
import json
import os
import queue
import subprocess
import sys
import threading
import traceback

TIMEOUT = 30.0


class Server:
    """One server process and the messages it has sent."""

    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.messages = queue.Queue()
        self.next_id = 1
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self.process.stderr.read, daemon=True).start()

    def _read(self):
        stream = self.process.stdout
        try:
            while True:
                length = None
                while True:
                    line = stream.readline()
                    if not line:
                        return
                    if line in (b"\r\n", b"\n"):
                        break
                    name, _, value = line.decode("ascii").partition(":")
                    if name.strip().lower() == "content-length":
                        length = int(value.strip())
                body = stream.read(length)
                self.messages.put(json.loads(body.decode("utf-8")))
        finally:
            self.messages.put(None)

    def send_bytes(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode("utf-8")
        self.send_bytes(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def notify(self, method, params=None):
        message = {"jsonrpc": "2.0", "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)

    def request(self, method, params=None):
        """Sends a request and returns its id."""
        ident = self.next_id
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": ident, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return ident

    def receive(self, wanted, what):
        """The next message for which wanted(message) holds; the others
        before it are passed over."""
        while True:
            try:
                message = self.messages.get(timeout=TIMEOUT)
            except queue.Empty:
                raise AssertionError("no answer within %s s: %s" % (TIMEOUT, what))
            if message is None:
                raise AssertionError("the server ended before %s" % what)
            if wanted(message):
                return message

    def response(self, ident):
        return self.receive(lambda m: m.get("id") == ident and "method" not in m, "the answer to request %s" % ident)

    def until_answer(self, ident):
        """The messages the server sends before its answer to `ident`, which
        must come and be no error."""
        before = []
        while True:
            message = self.receive(lambda m: True, "the answer to request %s" % ident)
            if message.get("id") == ident and "method" not in message:
                check("error" not in message, "request %s failed: %s" % (ident, message))
                return before
            before.append(message)

    def call(self, method, params=None):
        answer = self.response(self.request(method, params))
        check("error" not in answer, "%s failed: %s" % (method, answer.get("error")))
        return answer["result"]

    def error_for(self, ident):
        """The error of the next answer, to request `ident` or to no id."""
        answer = self.receive(lambda m: "method" not in m and m.get("id") in (ident, None),
                              "an error for request %s" % ident)
        check("error" in answer, "an error expected, got %s" % answer)
        return answer["error"]

    def diagnostics(self, uri):
        return self.receive(lambda m: m.get("method") == "textDocument/publishDiagnostics" and
                            m["params"]["uri"] == uri, "diagnostics for " + uri)["params"]

    def initialize(self, capabilities=None):
        result = self.call("initialize", {"processId": None, "rootUri": None, "capabilities": capabilities or {}})
        self.notify("initialized", {})
        return result

    def stop(self):
        """shutdown and exit: the status the server ends with."""
        check(self.call("shutdown") is None, "shutdown answers null")
        self.notify("exit")
        return self.wait()

    def wait(self):
        try:
            status = self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("the server did not end within %s s" % TIMEOUT)
        self.process.stdin.close()
        return status

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def check(condition, text):
    if not condition:
        raise AssertionError(text)


def equal(got, expected, what):
    check(got == expected, "%s: got %r, expected %r" % (what, got, expected))


URI = "file:///project/NAME.A"


def open_document(server, text, uri=URI, version=1):
    server.notify("textDocument/didOpen",
                  {"textDocument": {"uri": uri, "languageId": "varno", "version": version, "text": text}})
    return server.diagnostics(uri)


def at(line, character):
    return {"line": line, "character": character}


def place(line, character, uri=URI):
    return {"textDocument": {"uri": uri}, "position": at(line, character)}


def codes(published):
    return [d["code"] for d in published["diagnostics"]]


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def offset_of(text, position, encoding):
    """The index into `text` of a protocol position (lines end at LF here)."""
    lines = text.split("\n")
    start = sum(len(line) + 1 for line in lines[:position["line"]])
    line = lines[position["line"]] if position["line"] < len(lines) else ""
    count = 0
    for index, char in enumerate(line):
        if count >= position["character"]:
            return start + index
        count += len(char.encode("utf-8")) if encoding == "utf-8" else utf16_length(char)
    return start + len(line)


def apply_edits(text, edits, encoding):
    spans = sorted(((offset_of(text, e["range"]["start"], encoding), offset_of(text, e["range"]["end"], encoding),
                     e["newText"]) for e in edits), reverse=True)
    for start, end, new in spans:
        text = text[:start] + new + text[end:]
    return text


# A source with two slips and correct code around them.
SLIPS = "\tnop\n\t.IF <cmp ax,1>, E\n\tinc dx\n\t.ENDIF\n\t.else\n"

# Directives of every kind, nested, with labels on directive lines: the
# expansion of each line depends on the numbers taken before it.
NESTED = ("start:\t.WHILE <cmp cx,0>,NE\n"
          "\t.IF <cmp ax,bx>,E\n"
          "\tinc ax\n"
          "\t.BREAK <test dx,dx>,Z\n"
          "\t.ELSEIF <cmp ax,5>,L\n"
          "\t.CNTNU\n"
          "\t.ELSE\n"
          "\tdec ax\n"
          "again:\t.ENDIF\n"
          "\tdec cx\n"
          "\t.WEND\n"
          "\t.REPEAT\n"
          "\tinc si\n"
          "\t.UNTIL <cmp si,4>,E\n"
          "\tret\n")


def case_lifecycle(command, options):
    server = Server(command)
    result = server.initialize()
    capabilities = result["capabilities"]
    equal(capabilities["positionEncoding"], "utf-16", "the default encoding")
    for provider in ("hoverProvider", "definitionProvider", "documentHighlightProvider", "documentSymbolProvider",
                     "foldingRangeProvider", "codeActionProvider"):
        check(capabilities.get(provider), "the server offers " + provider)
    equal(result["serverInfo"]["name"], "varnolint", "the server's name")
    # Ignored: $/cancelRequest, an unknown notification and a response.
    server.notify("$/cancelRequest", {"id": 99})
    server.notify("workspace/somethingNew", {"x": 1})
    server.send({"jsonrpc": "2.0", "id": 77, "result": None})
    ident = server.request("workspace/unknownRequest", {})
    equal(server.error_for(ident)["code"], -32601, "an unknown request")
    ident = server.request("initialize", {"capabilities": {}})
    equal(server.error_for(ident)["code"], -32600, "a second initialize")
    equal(server.stop(), 0, "the exit status after shutdown")


def case_exit_without_shutdown(command, options):
    server = Server(command)
    server.initialize()
    server.notify("exit")
    equal(server.wait(), 1, "the exit status without shutdown")


def case_before_initialize(command, options):
    server = Server(command)
    ident = server.request("textDocument/hover", place(0, 0))
    equal(server.error_for(ident)["code"], -32002, "a request before initialize")
    server.initialize()
    equal(server.stop(), 0, "the exit status")


def case_requests_after_shutdown(command, options):
    server = Server(command)
    server.initialize()
    open_document(server, SLIPS)
    check(server.call("shutdown") is None, "shutdown answers null")
    for method, params in (("textDocument/hover", place(1, 2)), ("shutdown", None), ("initialize", {})):
        ident = server.request(method, params)
        equal(server.error_for(ident)["code"], -32600, method + " after shutdown")
    server.notify("exit")
    equal(server.wait(), 0, "exit after shutdown")


def case_end_of_input(command, options):
    server = Server(command)
    server.initialize()
    server.process.stdin.close()
    equal(server.wait(), 1, "the exit status when the input ends without exit")


def case_diagnostics(command, options):
    server = Server(command)
    server.initialize()
    published = open_document(server, SLIPS)
    equal(codes(published), ["lost-code", "near-miss-directive"], "the findings on open")
    equal(published["version"], 1, "the version published")
    lost, miscased = published["diagnostics"]
    for diagnostic in published["diagnostics"]:
        equal(diagnostic["source"], "varnolint", "the source")
        equal(diagnostic["severity"], 2, "the severity")
    equal(lost["range"], {"start": at(1, 17), "end": at(1, 18)}, "the range of the lost code")
    equal(miscased["range"], {"start": at(4, 1), "end": at(4, 6)}, "the range of '.else'")
    # A change that puts the first slip right, and one that brings a block
    # mismatch with the opener as its second place.
    server.notify("textDocument/didChange", {
        "textDocument": {"uri": URI, "version": 2},
        "contentChanges": [{"range": {"start": at(1, 16), "end": at(1, 17)}, "text": ""}]})
    published = server.diagnostics(URI)
    equal(codes(published), ["near-miss-directive"], "the findings after the fix")
    equal(published["version"], 2, "the version after the change")
    server.notify("textDocument/didChange", {
        "textDocument": {"uri": URI, "version": 3},
        "contentChanges": [{"text": "\t.WHILE <cmp cx,0>,NE\n\tdec cx\n\t.ENDIF\n\t.WEND\n"}]})
    published = server.diagnostics(URI)
    equal(codes(published), ["block-mismatch"], "a closer of the wrong block")
    related = published["diagnostics"][0].get("relatedInformation", [])
    equal(len(related), 1, "the mismatch names a second place")
    equal(related[0]["location"]["range"]["start"]["line"], 0, "the second place: the opener's line")
    server.notify("textDocument/didClose", {"textDocument": {"uri": URI}})
    published = server.diagnostics(URI)
    equal(published["diagnostics"], [], "the diagnostics after close")
    equal(server.stop(), 0, "the exit status")


# After a tab and characters of one to four UTF-8 bytes (two UTF-16 units
# for the last), the lost code's place (the E) in both encodings.
WIDE = "\t.IF <cmp al,'é€😀'>, E\n\t.ENDIF\n"


def case_position_encodings(command, options):
    prefix = WIDE[:WIDE.index(", E") + 2]
    for offered, encoding, column in ((None, "utf-16", utf16_length(prefix)),
                                      (["utf-8", "utf-16"], "utf-8", len(prefix.encode("utf-8"))),
                                      (["utf-32", "utf-16"], "utf-16", utf16_length(prefix))):
        server = Server(command)
        capabilities = {"general": {"positionEncodings": offered}} if offered else {}
        result = server.initialize(capabilities)
        equal(result["capabilities"]["positionEncoding"], encoding, "the encoding chosen from %s" % offered)
        published = open_document(server, WIDE)
        equal(published["diagnostics"][0]["range"], {"start": at(0, column), "end": at(0, column + 1)},
              "the lost code's range in " + encoding)
        # An edit at a place counted in the same encoding lands where meant.
        server.notify("textDocument/didChange", {
            "textDocument": {"uri": URI, "version": 2},
            "contentChanges": [{"range": {"start": at(0, column - 1), "end": at(0, column)}, "text": ""}]})
        equal(codes(server.diagnostics(URI)), [], "the blank before the code removed at its place in " + encoding)
        equal(server.stop(), 0, "the exit status")


def expansion_in_hover(hover):
    value = hover["contents"]["value"]
    marker = "varno writes:\n"
    check(marker in value, "the hover shows what varno writes: %r" % value)
    return value[value.index(marker) + len(marker):]


def case_hover_is_what_varno_writes(command, options):
    """Hover on every directive line, the other lines as they stand: together
    they must be NAME.ASM as the built varno writes it, byte for byte but
    the carriage returns."""
    scratch = options.scratch
    os.makedirs(scratch, exist_ok=True)
    with open(os.path.join(scratch, "NESTED.A"), "w", newline="") as source:
        source.write(NESTED)
    emulator = [options.emulator] if options.emulator else []
    subprocess.run(emulator + [options.varno, "NESTED"], cwd=scratch, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
    with open(os.path.join(scratch, "NESTED.ASM"), "rb") as output:
        written = output.read().decode("utf-8").replace("\r\n", "\n")
    server = Server(command)
    server.initialize()
    published = open_document(server, NESTED)
    equal(codes(published), [], "the nested source is correct code")
    shown = ""
    for number, line in enumerate(NESTED.split("\n")[:-1]):
        hover = server.call("textDocument/hover", place(number, len(line)))
        is_directive = "\t." in line
        check((hover is not None) == is_directive, "a hover only on directive lines: line %d" % number)
        shown += expansion_in_hover(hover) if hover else line + "\n"
    equal(shown, written, "the hovers against NESTED.ASM")
    equal(server.stop(), 0, "the exit status")


def case_hover_on_a_finding(command, options):
    server = Server(command)
    server.initialize({"textDocument": {"hover": {"contentFormat": ["markdown", "plaintext"]}}})
    open_document(server, SLIPS)
    hover = server.call("textDocument/hover", place(4, 3))
    equal(hover["contents"]["kind"], "markdown", "the hover's format")
    value = hover["contents"]["value"]
    check("near-miss-directive" in value and "Quick fix" in value, "the finding, its kind and its fix: %r" % value)
    equal(hover["range"], {"start": at(4, 1), "end": at(4, 6)}, "the hover's range")
    check(server.call("textDocument/hover", place(0, 2)) is None, "no hover on a plain line")
    equal(server.stop(), 0, "the exit status")


def case_navigation(command, options):
    server = Server(command)
    server.initialize()
    open_document(server, NESTED)
    keyword = lambda line: {"start": at(line, NESTED.split("\n")[line].index(".")),
                            "end": at(line, NESTED.split("\n")[line].index(".") +
                                      len(NESTED.split("\n")[line].split(".")[1].split()[0]) + 1)}
    # Every part to its opener: the .IF's parts to line 2, the loop's
    # .BREAK and .CNTNU past the .IF to line 1.
    for line, opener in ((1, 1), (4, 1), (6, 1), (8, 1), (3, 0), (5, 0), (10, 0), (13, 11), (0, 0)):
        location = server.call("textDocument/definition", place(line, 3))
        equal(location, {"uri": URI, "range": keyword(opener)}, "the opener of line %d" % line)
    check(server.call("textDocument/definition", place(2, 3)) is None, "no opener from a plain line")
    highlights = server.call("textDocument/documentHighlight", place(6, 2))
    equal([h["range"] for h in highlights], [keyword(line) for line in (1, 4, 6, 8)], "the if-block's parts")
    highlights = server.call("textDocument/documentHighlight", place(10, 2))
    equal([h["range"] for h in highlights], [keyword(line) for line in (0, 3, 5, 10)], "the loop's parts")
    symbols = server.call("textDocument/documentSymbol", {"textDocument": {"uri": URI}})
    equal([s["name"] for s in symbols], ["start", ".WHILE <cmp cx,0>,NE", ".REPEAT"], "the outline's top")
    loop = symbols[1]
    equal([s["name"] for s in loop["children"]], [".IF <cmp ax,bx>,E"], "inside the loop")
    equal([s["name"] for s in loop["children"][0]["children"]], ["again"], "inside the .IF")
    folds = server.call("textDocument/foldingRange", {"textDocument": {"uri": URI}})
    pairs = sorted((f["startLine"], f["endLine"]) for f in folds)
    equal(pairs, [(0, 9), (1, 7), (4, 5), (6, 7), (11, 12)], "the folding ranges")
    equal(server.stop(), 0, "the exit status")


# Slips that each have one sound fix, one with a choice of two.
FIXABLE = ("\t.IF <cmp ax,1>, E\n"
           "\tinc dx\n"
           "\t.else\n"
           "\tdec dx\n"
           "\t.ENDIF\n"
           "\t.WHILE ax != 0\n"
           "\tdec ax\n"
           "\t.WEND\n")


def case_code_actions(command, options):
    for offered, encoding in ((None, "utf-16"), (["utf-8"], "utf-8")):
        server = Server(command)
        server.initialize({"general": {"positionEncodings": offered}} if offered else {})
        published = open_document(server, "; é😀 ünïcödé\n" + FIXABLE)
        found = codes(published)
        check("lost-code" in found and "near-miss-directive" in found, "the slips are found: %s" % found)
        whole = {"start": at(0, 0), "end": at(20, 0)}
        actions = server.call("textDocument/codeAction", {"textDocument": {"uri": URI}, "range": whole,
                                                          "context": {"diagnostics": published["diagnostics"]}})
        quick = [a for a in actions if a["kind"] == "quickfix"]
        for action in quick:
            equal(len(action["diagnostics"]), 1, "each quick fix names its diagnostic")
            check(action["diagnostics"][0] in published["diagnostics"], "the diagnostic is one published")
            check(URI in action["edit"]["changes"], "the edit is inline")
        # One quick fix at a time: its kind is gone after it.
        text = "; é😀 ünïcödé\n" + FIXABLE
        for action in quick:
            if not action.get("isPreferred"):
                continue
            kind = action["diagnostics"][0]["code"]
            fixed = apply_edits(text, action["edit"]["changes"][URI], encoding)
            server.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 5},
                                                     "contentChanges": [{"text": fixed}]})
            after = server.diagnostics(URI)
            check(codes(after).count(kind) < found.count(kind), "the fix '%s' removes a %s" % (action["title"], kind))
        # The quick fixes of one line only, when asked about that line.
        server.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 6},
                                                 "contentChanges": [{"text": text}]})
        server.diagnostics(URI)
        line_actions = server.call("textDocument/codeAction", {
            "textDocument": {"uri": URI}, "range": {"start": at(3, 0), "end": at(3, 0)},
            "context": {"diagnostics": [], "only": ["quickfix"]}})
        equal({a["diagnostics"][0]["code"] for a in line_actions}, {"near-miss-directive"}, "the actions of line 3")
        # Fix all: none of the kinds it fixed is left.
        server.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 6},
                                                 "contentChanges": [{"text": text}]})
        server.diagnostics(URI)
        fix_all = server.call("textDocument/codeAction", {
            "textDocument": {"uri": URI}, "range": whole,
            "context": {"diagnostics": [], "only": ["source.fixAll.varnolint"]}})
        equal([a["kind"] for a in fix_all], ["source.fixAll.varnolint"], "only the fix-all action when asked")
        fixed = apply_edits(text, fix_all[0]["edit"]["changes"][URI], encoding)
        server.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 7},
                                                 "contentChanges": [{"text": fixed}]})
        left = codes(server.diagnostics(URI))
        check("lost-code" not in left and "near-miss-directive" not in left, "fix all leaves %s" % left)
        equal(server.stop(), 0, "the exit status")


def framed(body):
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def case_bad_input(command, options):
    """Each fault gets the protocol's error, and the server goes on."""
    server = Server(command)
    server.initialize()
    ping = lambda: server.call("textDocument/documentSymbol", {"textDocument": {"uri": URI}})
    open_document(server, SLIPS)
    hover = b'{"jsonrpc":"2.0","id":600,"method":"textDocument/hover","params":' + \
        json.dumps(place(1, 2)).encode() + b"}"
    overlong = b'{"jsonrpc":"2.0","id":500,"method":"textDocument/documentSymbol","params":{}}'
    faults = [
        ("a header without Content-Length", b"Content-Type: application/vscode-jsonrpc\r\n\r\n{}", -32700),
        ("a length past the end of its JSON, into the next message",
         b"Content-Length: %d\r\n\r\n" % (len(overlong) + 30) + overlong + framed(hover), -32700),
        ("JSON nested 100,000 deep",
         framed(b'{"jsonrpc":"2.0","id":501,"method":"x","params":' + b"[" * 100000 + b"]" * 100000 + b"}"),
         -32700),
        ("invalid UTF-8 in a document",
         framed(b'{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":'
                b'{"uri":"file:///bad.A","languageId":"varno","version":1,"text":"\t.IF \xff\xfe\n"}}}'), -32700),
        ("no JSON at all", framed(b"\x00\x01garbage"), -32700),
        ("a batch", framed(b'[{"jsonrpc":"2.0","id":502,"method":"shutdown"}]'), -32600),
        ("no jsonrpc member", framed(b'{"id":503,"method":"shutdown"}'), -32600),
        ("an id that is an object", framed(b'{"jsonrpc":"2.0","id":{},"method":"shutdown"}'), -32600),
        ("a message of 100 MB", b"Content-Length: 100000000\r\n\r\n" + b" " * 100000000, -32600),
        ("a header line of 1 MB", b"X" * 1000000 + b"\r\n\r\n", -32700),
    ]
    for what, data, code in faults:
        server.send_bytes(data)
        # What the server sent up to its answer to the next request: the
        # fault's error first, and nothing that is not an error.
        before = server.until_answer(server.request("textDocument/documentSymbol", {"textDocument": {"uri": URI}}))
        check(before and all("error" in m for m in before), "%s: errors only, got %s" % (what, before))
        equal(before[0]["error"]["code"], code, what)
    # Positions past the end, and a change to a document that is not open.
    check(server.call("textDocument/hover", place(10 ** 9, 10 ** 9)) is None, "a hover past the end")
    opener = {"uri": URI, "range": {"start": at(1, 1), "end": at(1, 4)}}
    equal(server.call("textDocument/definition", place(1, 10 ** 6)), opener, "a definition past the line's end")
    ident = server.request("textDocument/hover", {"textDocument": {"uri": URI}, "position": at(-1, 0)})
    equal(server.error_for(ident)["code"], -32602, "a negative position")
    ident = server.request("textDocument/hover", place(0, 0, "file:///not-open.A"))
    equal(server.error_for(ident)["code"], -32602, "a hover on a document not open")
    server.notify("textDocument/didChange", {"textDocument": {"uri": "file:///not-open.A", "version": 2},
                                             "contentChanges": [{"text": "x"}]})
    log = server.receive(lambda m: m.get("method") == "window/logMessage", "the log of a change to no document")
    check("not open" in log["params"]["message"], "the log names the fault")
    server.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 9},
                                             "contentChanges": [{"range": {"start": at(500, 3), "end": at(900, 0)},
                                                                 "text": "\t.else\n"}]})
    equal(codes(server.diagnostics(URI)), ["lost-code", "near-miss-directive", "near-miss-directive"],
          "a change past the end lands at the end")
    check(isinstance(ping(), list), "the server goes on")
    equal(server.stop(), 0, "the exit status")


def case_input_cut_short(command, options):
    server = Server(command)
    server.initialize()
    server.send_bytes(b"Content-Length: 500\r\n\r\n{\"jsonrpc\":")
    server.process.stdin.close()
    error = server.receive(lambda m: "error" in m, "the error for a length past the end of the input")["error"]
    equal(error["code"], -32700, "a message cut short")
    equal(server.wait(), 1, "the exit status at the end of the input")


CASES = [case_lifecycle, case_exit_without_shutdown, case_before_initialize, case_requests_after_shutdown,
         case_end_of_input, case_diagnostics, case_position_encodings, case_hover_is_what_varno_writes,
         case_hover_on_a_finding, case_navigation, case_code_actions, case_bad_input, case_input_cut_short]


def main():
    global TIMEOUT
    parser = argparse.ArgumentParser()
    parser.add_argument("--varno", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--timeout", type=float, default=TIMEOUT)
    parser.add_argument("--only", default="")
    parser.add_argument("server", nargs="+")
    options = parser.parse_args()
    options.varno = os.path.abspath(options.varno)
    TIMEOUT = options.timeout
    failed = 0
    for case in CASES:
        if options.only and options.only not in case.__name__:
            continue
        try:
            case(options.server, options)
            print("passed:", case.__name__[5:])
        except Exception:
            failed += 1
            print("FAILED:", case.__name__[5:])
            traceback.print_exc(file=sys.stdout)
    if failed:
        print("%d of the protocol cases failed" % failed)
        sys.exit(1)


if __name__ == "__main__":
    main()
