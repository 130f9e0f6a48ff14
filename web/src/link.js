// The page's address holds the program: n=NAME&z=SOURCE, the source
// deflated and in base64url (b= uncompressed where the browser cannot
// deflate).  A few deflated kilobytes can stand for gigabytes, so a link's
// source is inflated a chunk at a time and given up as soon as it passes
// the limit, before the memory is spent.

export const linkLimit = 4 * 1024 * 1024;
export const linkLimitText = '4 MB';

// Why a link is not opened: 'tooLarge' or 'broken'.
export class LinkFault extends Error {}

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  try {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  } catch {
    throw new LinkFault('broken');
  }
}

async function deflated(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function inflatedWithin(bytes, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const chunks = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done)
        break;
      size += value.length;
      if (size > limit)
        throw new LinkFault('tooLarge');
      chunks.push(value);
    }
  } catch (fault) {
    reader.cancel().catch(() => {});
    throw fault instanceof LinkFault ? fault : new LinkFault('broken');
  }
  const whole = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    whole.set(chunk, at);
    at += chunk.length;
  }
  return whole;
}

export async function fragmentFor(name, bytes) {
  const fields = new URLSearchParams({ n: name });
  if (typeof CompressionStream === 'function')
    fields.set('z', toBase64Url(await deflated(bytes)));
  else
    fields.set('b', toBase64Url(bytes));
  return '#' + fields.toString();
}

// The name (or null) and the source's bytes a fragment holds; null when it
// holds no source; a LinkFault when its source is broken or too large.
export async function programIn(fragment) {
  const fields = new URLSearchParams(fragment.replace(/^#/, ''));
  let bytes = null;
  if (fields.has('z'))
    bytes = await inflatedWithin(fromBase64Url(fields.get('z')), linkLimit);
  else if (fields.has('b'))
    bytes = fromBase64Url(fields.get('b'));
  if (bytes === null)
    return null;
  if (bytes.length > linkLimit)
    throw new LinkFault('tooLarge');
  return { name: fields.get('n'), bytes };
}
