#!/usr/bin/env python3
"""Writes the fuzz dictionaries (fuzz/*.dict) from the shipped content, and the seed inputs of
each fuzz target into a folder: python3 fuzz/make-inputs.py dictionaries | seeds TARGET FOLDER"""
import glob
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
CONTENT = os.path.join(ROOT, 'content')


def strip_comments(text):
    """JSON with // and /* */ comments, as content files are written, without them."""
    out, i, in_string = [], 0, False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == '\\':
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith('//', i):
            while i < len(text) and text[i] != '\n':
                i += 1
            continue
        elif text.startswith('/*', i):
            i = text.find('*/', i) + 2
            continue
        else:
            out.append(c)
        i += 1
    return ''.join(out)


def files(pattern):
    return sorted(glob.glob(os.path.join(CONTENT, pattern), recursive=True))


def load(path):
    with open(path, encoding='utf-8') as f:
        return json.loads(strip_comments(f.read()))


def walk(value, keys, names):
    if isinstance(value, dict):
        for k, v in value.items():
            keys.add(k)
            walk(v, keys, names)
    elif isinstance(value, list):
        for v in value:
            walk(v, keys, names)
    elif isinstance(value, str) and 0 < len(value) <= 32 and value.replace('_', '').replace('.', '').replace('/', '').isalnum():
        names.add(value)


def escape(token):
    return ''.join('\\x%02x' % b if b < 32 or b > 126 or b in (34, 92) else chr(b) for b in token.encode('utf-8'))


SYNTAX = ['{', '}', '[', ']', ':', ',', 'true', 'false', 'null', '1e400', '-1', '4294967297', '0.5', '1e300', '// ', '/*', '*/']


def write_dictionary(name, documents, extra):
    keys, names = set(), set()
    for doc in documents:
        walk(doc, keys, names)
    with open(os.path.join(ROOT, 'fuzz', name + '.dict'), 'w') as f:
        f.write('# libFuzzer dictionary of the %s target, made by fuzz/make-inputs.py from the shipped content\n' % name)
        for token in SYNTAX + extra:
            f.write('"%s"\n' % escape(token))
        for key in sorted(keys):
            f.write('"%s"\n' % escape('"' + key + '"'))
        for value in sorted(names - keys):
            f.write('"%s"\n' % escape('"' + value + '"'))


CONTENT_KINDS = ['scene', 'template', 'controller', 'clips', 'keymap']


def content_inputs():
    """(kind byte, path) of every shipped content file the content target reads."""
    out = [(0, p) for p in files('scenes/**/*.json')]
    for p in files('resources/**/*.json'):
        doc = load(p)
        if isinstance(doc, dict) and 'objects' in doc:
            out.append((1, p))
        elif isinstance(doc, dict) and 'clips' in doc:
            out.append((3, p))
        else:
            out.append((2, p))
    out.append((4, os.path.join(CONTENT, 'input', 'keymap.json')))
    return out


def dictionaries():
    write_dictionary('content', [load(p) for _, p in content_inputs()], [])
    write_dictionary('playscript', [load(p) for p in files('plays/*.json')], [])
    write_dictionary('settings', [{'version': 1, 'values': {'bestScore': {'int': 1}, 'volume': {'float': 0.5},
                                                             'yourName': {'string': 'x'}}}], [])
    with open(os.path.join(ROOT, 'fuzz', 'sprite.dict'), 'w') as f:
        f.write('# libFuzzer dictionary of the sprite target: PNG signature and chunk names\n')
        for token in ['\x89PNG\r\n\x1a\n', 'IHDR', 'IDAT', 'IEND', 'PLTE', '\x00\x00\x00\x0d', '\x00\x00\x20\x00']:
            f.write('"%s"\n' % ''.join('\\x%02x' % ord(c) for c in token))


def seeds(target, folder):
    os.makedirs(folder, exist_ok=True)
    if target == 'content':
        chosen = [(kind, p) for kind, p in content_inputs()]
    elif target == 'playscript':
        chosen = [(None, p) for p in files('plays/*.json')]
    elif target == 'settings':
        chosen = []
        with open(os.path.join(folder, 'settings-shipped-shape'), 'w') as f:
            json.dump({'version': 1, 'values': {'bestScore': {'int': 1200}, 'volume': {'float': 0.25},
                                                'yourName': {'string': 'はなこ'}}}, f, ensure_ascii=False)
    elif target == 'sprite':
        chosen = [(None, p) for p in files('resources/**/*.png')[:20]]
    else:
        sys.exit('unknown target ' + target)
    for kind, path in chosen:
        with open(path, 'rb') as f:
            data = f.read()
        if target == 'sprite':
            data = data[:64]  # the reader looks at the header only
        if kind is not None:
            data = bytes([kind]) + data
        name = os.path.relpath(path, CONTENT).replace('/', '_')
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    if sys.argv[1:] == ['dictionaries']:
        dictionaries()
    elif len(sys.argv) == 4 and sys.argv[1] == 'seeds':
        seeds(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
