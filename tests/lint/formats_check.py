#!/usr/bin/env python3
"""varnolint's --format=json and --format=sarif against what the checker
finds: every finding of the gcc lines is there with its place and kind, the
JSON fixes applied to the file's bytes give what --fix writes, and the SARIF
log is valid by the official SARIF 2.1.0 schema and holds what code-scanning
services read (rules with id, descriptions and help; results with ruleId,
message, region and a fingerprint).

  formats_check.py json VARNOLINT WORK_DIR
  formats_check.py sarif VARNOLINT WORK_DIR SCHEMA

A missing schema skips the SARIF check (exit status 77) and says why."""
import json
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77

# Sources with findings of many kinds, fixes with and without a choice, a
# second place, text that is no UTF-8, CR LF, and one with nothing to find.
SOURCES = {
    "slips": b"\t.IF <cmp ax,1>, E\n\t.Else if <cmp ax,2>,E\n\t.ENDIF\n\t.WHILE si < di\n\t.ENDIF\n"
             b"SIZE: equ 5\n\t.IF ,Z\n\t.ELSE\n\t.ELSE\n\t.ENDIF\n",
    "bytes": b"\t.brake\xff ; caf\xc3\xa9\n\tdb 'x\xc2\xa0y'\n\t.IF\xc2\xa0,Z\n\t.ENDIF\n\t.LOOP\n\t.LEND",
    "crlf": b"\t.IF <cmp ax,bx>e\r\n\t.ENDIF x\r\n\t.WHILE dec cx NZ\r\n\t.WEND\r\n",
    "long": b"\t.IF ,Z\n" + b";" + b"x" * 300 + b"\n\t.ENDIF\n\t.UNTILCXZ\n",
    "clean": b"\t.IF <cmp ax,1>,E\n\tinc dx\n\t.ENDIF\n",
}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(varnolint, folder, *arguments):
    done = subprocess.run([varnolint, *arguments], cwd=folder, capture_output=True)
    return done.returncode, done.stdout


def gcc_findings(varnolint, folder, name):
    """(line, byte column, kind) of each gcc line."""
    status, out = run(varnolint, folder, "--byte-columns", name)
    found = []
    for line in out.decode("utf-8", "replace").splitlines():
        match = re.match(r"[^:]*:(\d+):(\d+): warning: .* \[([a-z-]+)\]$", line)
        if not match:
            fail(f"{name}: a gcc line of another form: {line!r}")
            continue
        found.append((int(match[1]), int(match[2]), match[3]))
    return status, found


def sole_fixes_applied(source, findings):
    """The bytes with each finding's sole fix made, as --fix makes one pass."""
    edits = []
    for finding in findings:
        if len(finding["fixes"]) != 1:
            continue
        fix_edits = finding["fixes"][0]["edits"]
        taken = [(e["offset"], e["length"]) for e in edits]
        if any(o == e["offset"] or (o < e["offset"] + e["length"] and e["offset"] < o + n)
               for e in fix_edits for (o, n) in taken):
            continue
        edits.extend(fix_edits)
    result = bytearray(source)
    for edit in sorted(edits, key=lambda e: e["offset"], reverse=True):
        result[edit["offset"]:edit["offset"] + edit["length"]] = edit["text"].encode()
    return bytes(result)


def each_source(varnolint, work, form):
    """For each source, in a folder of its own as P.A: its name, bytes,
    folder, the gcc status and findings, and the report in `form`."""
    for name, source in SOURCES.items():
        folder = os.path.join(work, form + "-" + name)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "P.A"), "wb") as file:
            file.write(source)
        gcc_status, expected = gcc_findings(varnolint, folder, "P")
        yield name, source, folder, gcc_status, expected, run(varnolint, folder, "--format=" + form, "P")


def check_json(varnolint, work):
    for name, source, folder, gcc_status, expected, (status, out) in each_source(varnolint, work, "json"):
        if status != gcc_status:
            fail(f"{name}: status {status} with json, {gcc_status} with gcc")
        if run(varnolint, folder, "--format=gcc", "P")[1] != run(varnolint, folder, "P")[1]:
            fail(f"{name}: --format=gcc is not the default output")
        try:
            findings = json.loads(out.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as error:
            fail(f"{name}: the json output does not parse: {error}")
            continue
        got = [(f["line"], f["column"], f["kind"]) for f in findings]
        if got != expected:
            fail(f"{name}: json has {got}, the gcc lines {expected}")
        for finding in findings:
            missing = {"file", "line", "column", "end", "kind", "message", "help", "fixes"} - finding.keys()
            if missing:
                fail(f"{name}: a finding without {sorted(missing)}")
            if finding["file"] != "P.A" or finding["end"] < finding["column"]:
                fail(f"{name}: a finding at {finding['file']}:{finding['column']}-{finding['end']}")
        # One pass of the sole fixes, then --fix's further passes, if any.
        once = sole_fixes_applied(source, findings)
        fixed_folder = folder + "-fixed"
        shutil.rmtree(fixed_folder, ignore_errors=True)
        shutil.copytree(folder, fixed_folder)
        run(varnolint, fixed_folder, "--fix", "P")
        with open(os.path.join(fixed_folder, "P.A"), "rb") as file:
            fixed = file.read()
        with open(os.path.join(folder, "P.A"), "wb") as file:
            file.write(once)
        run(varnolint, folder, "--fix", "P")
        with open(os.path.join(folder, "P.A"), "rb") as file:
            if file.read() != fixed:
                fail(f"{name}: the json fixes applied do not give what --fix writes")
        if name == "clean" and findings:
            fail("clean: findings in a correct source")


def check_sarif(varnolint, work, schema_path):
    if not os.path.exists(schema_path):
        print(f"skipped: the SARIF 2.1.0 schema is not at {schema_path} (the shared folder beside the clone)")
        sys.exit(SKIPPED)
    import jsonschema
    with open(schema_path, encoding="utf-8") as file:
        schema = json.load(file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema, format_checker=jsonschema.FormatChecker())
    for name, _, _, _, expected, (_, out) in each_source(varnolint, work, "sarif"):
        try:
            log = json.loads(out.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as error:
            fail(f"{name}: the sarif output does not parse: {error}")
            continue
        errors = sorted(validator.iter_errors(log), key=str)
        for error in errors[:5]:
            fail(f"{name}: not valid SARIF 2.1.0: {error.message} at {list(error.absolute_path)}")
        check_sarif_content(name, log, expected)


def check_sarif_content(name, log, expected):
    run_log = log["runs"][0]
    rules = run_log["tool"]["driver"]["rules"]
    ids = [rule["id"] for rule in rules]
    for rule in rules:
        if not (rule["shortDescription"]["text"] and rule["fullDescription"]["text"] and rule["help"]["text"]):
            fail(f"{name}: the rule {rule['id']} lacks a description or its help")
    for kind in ("lost-code", "expression-condition", "block-mismatch", "label-hides-directive"):
        if kind not in ids:
            fail(f"{name}: no rule {kind}")
    results = run_log["results"]
    got = []
    for result in results:
        region = result["locations"][0]["physicalLocation"]["region"]
        got.append((region["startLine"], result["ruleId"]))
        if ids[result["ruleIndex"]] != result["ruleId"]:
            fail(f"{name}: ruleIndex {result['ruleIndex']} is not the rule {result['ruleId']}")
        if not result["message"]["text"] or region["endColumn"] <= region["startColumn"]:
            fail(f"{name}: a result without its text or an empty region")
    if got != [(line, kind) for line, _, kind in expected]:
        fail(f"{name}: sarif has {got}, the gcc lines {expected}")
    prints = [next(iter(r["partialFingerprints"].values())) for r in results]
    if len(set(prints)) != len(prints):
        fail(f"{name}: two results with one fingerprint")


def main():
    mode, varnolint, work = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if mode == "json":
        check_json(varnolint, work)
    else:
        check_sarif(varnolint, work, sys.argv[4])
    sys.exit(1 if failures else 0)


main()
