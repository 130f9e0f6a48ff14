// One run of the engine (engine.js: varno and varnolint in WebAssembly) on
// a name and a source's bytes.  Its buffers and its result are in the
// engine's memory; the result is eleven 32-bit words (see web/engine.cpp),
// and the details beside it, asked for after it, are JSON (see
// web/details_json.h).

const utf8 = new TextEncoder();
// A byte order mark at the start is a part of the source like any other.
export const fromUtf8 = new TextDecoder('utf-8', { ignoreBOM: true });

// JSON behind its size, a 32-bit word that need not be aligned.
function sizedJson(engine, at) {
  const heap = engine.HEAPU8;
  const size = heap[at] | (heap[at + 1] << 8) | (heap[at + 2] << 16) | (heap[at + 3] << 24);
  return JSON.parse(fromUtf8.decode(heap.subarray(at + 4, at + 4 + (size >>> 0))));
}

export function runEngine(engine, name, bytes) {
  const nameBytes = utf8.encode(name);
  engine.HEAPU8.set(nameBytes, engine._playground_name_buffer(nameBytes.length));
  const sourceAt = engine._playground_source_buffer(bytes.length);
  engine.HEAPU8.set(bytes, sourceAt);
  const at = engine._playground_run() >>> 2;
  const word = engine.HEAPU32;
  const bytesAt = (start, size) => engine.HEAPU8.slice(start, start + size);
  const places = [];
  for (let i = 0, place = word[at + 7] >>> 2; i < word[at + 8]; ++i, place += 4)
    places.push({ line: word[place], column: word[place + 1], start: word[place + 2], size: word[place + 3] });
  const run = {
    status: word[at],
    output: bytesAt(word[at + 1], word[at + 2]),
    errors: bytesAt(word[at + 3], word[at + 4]),
    report: bytesAt(word[at + 5], word[at + 6]),
    outputName: fromUtf8.decode(bytesAt(word[at + 9], word[at + 10])),
  };
  run.places = places;
  return run;
}

// After a run: the first `most` findings' stretches of their lines and
// their fixes, in the order of the report.
export function findingDetails(engine, most) {
  return sizedJson(engine, engine._playground_findings(most));
}

// After a run: for each line of NAME.ASM, the source line it came from.
export function lineMap(engine) {
  return sizedJson(engine, engine._playground_line_map());
}

// Every kind of finding: its name, summary and help.
export function findingKinds(engine) {
  return sizedJson(engine, engine._playground_kinds());
}
