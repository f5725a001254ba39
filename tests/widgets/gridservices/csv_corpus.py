"""A corpus of CSV files of many writers and languages, and how the grid reads it beside Python's csv
module, clevercsv and csv.Sniffer.

    csv_corpus.py fetch FOLDER      the public files of golden/csv-corpus.tsv (from GitHub, at their
                                    commits) and the files written here (numpy, pandas) into FOLDER
    csv_corpus.py measure FOLDER PROBE
                                    the figures; PROBE is the build's csv_corpus_probe

golden/csv-corpus.tsv names each public file by repository, commit and path, with the encoding and
the delimiter it was written with ("--": one column, no delimiter candidate splits it): labelled
from the whole file (the delimiter most of its rows agree on), the doubtful ones looked at by hand.
Files of "latin" (8-bit text of another code page than Windows-1251, the grid's) are left out of the
figures. The files written here: numpy's savetxt (one column of numbers, with and without a header,
its space-separated columns, and ",", ";", TAB tables) and pandas' to_csv of one column of ISO
3166-2 codes ("BG-01"), with a header and without.

A file reads right when it reads as Python's csv reads it with its true delimiter (rows as wide as
the widest, every line break inside a field as CR LF): for the grid its whole load (LoadFromCSV),
for the detections the delimiter they choose from the file's first 64 KB of text (clevercsv and
Sniffer with our candidates and with their own choice); a misread is an answer that reads otherwise,
and "no answer" an error.
"""
import csv
import io
import os
import signal
import subprocess
import sys
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
LIST = os.path.join(HERE, 'golden', 'csv-corpus.tsv')
CANDIDATES = [',', ';', '#', '\t', '|', '@', '*', '-', '+', '&']
STATES = ('dr5hn/countries-states-cities-database', '7fda0afd3e75391d9480c22ed3a2b91f50e08eb6', 'csv/states.csv')
csv.field_size_limit(1 << 30)


def file_name(repo, path):
    return repo.replace('/', '+') + '__' + path.replace('/', '%')


def corpus():
    """(name, encoding, delimiter) of every file, the public ones and those written here."""
    rows = [line.rstrip('\n').split('\t') for line in open(LIST, encoding='utf-8')][1:]
    files = [(file_name(repo, path), enc, d) for repo, commit, path, enc, d, *_ in rows]
    return files + [(name, 'utf-8', d) for name, d in written_here(None)]


def written_here(folder):
    """The files numpy and pandas write, made into folder (None: only named)."""
    import numpy as np
    import pandas as pd
    rng = np.random.default_rng(148)
    made = []

    def put(name, data, d):
        made.append(('writer+here__' + name, d))
        if folder:
            open(os.path.join(folder, 'writer+here__' + name), 'wb').write(data)

    def savetxt(x, **options):
        b = io.BytesIO()
        np.savetxt(b, x, **options)
        return b.getvalue()

    for k, scale in enumerate((1e-3, 1.0, 1e2, 1e7, 1e-120)):
        x = rng.normal(size=24 + 6 * k) * scale
        put('numpy-savetxt-column-%d.csv' % k, savetxt(x), '--')
        put('numpy-savetxt-column-header-%d.csv' % k, savetxt(x, header='value'), '--')
        put('numpy-savetxt-blank-%d.txt' % k, savetxt(x.reshape(-1, 1 + k % 3)), '--')
        put('numpy-savetxt-short-%d.txt' % k, savetxt(x.reshape(-1, 1 + k % 3), fmt='%.6e'), '--')
    for k, d in enumerate((',', ';', '\t')):
        x = rng.normal(size=(15, 3)) * 10.0 ** (3 * k - 3)
        put('numpy-savetxt-delim-%d.csv' % k, savetxt(x, delimiter=d), d.encode().hex())
    states = None
    if folder:
        url = 'https://raw.githubusercontent.com/%s/%s/%s' % STATES
        states = pd.read_csv(io.BytesIO(urllib.request.urlopen(url).read()), keep_default_na=False, dtype=str)
    for cc in ('BG', 'KZ', 'UA', 'MN', 'MK', 'BY', 'RU', 'RS', 'KG', 'TJ', 'UZ', 'GE'):
        codes = states[states.country_code == cc][['iso3166_2']].sort_values('iso3166_2') if folder else None
        put('pandas-codes-%s.csv' % cc, codes.to_csv(index=False).encode() if folder else b'', '--')
        put('pandas-codes-noheader-%s.csv' % cc, codes.to_csv(index=False, header=False).encode() if folder else b'', '--')
    return made


def fetch(folder):
    os.makedirs(folder, exist_ok=True)
    rows = [line.rstrip('\n').split('\t') for line in open(LIST, encoding='utf-8')][1:]
    for repo, commit, path, *_ in rows:
        target = os.path.join(folder, file_name(repo, path))
        if not os.path.exists(target):
            url = 'https://raw.githubusercontent.com/%s/%s/%s' % (repo, commit, urllib.request.quote(path))
            open(target, 'wb').write(urllib.request.urlopen(url).read())
    written_here(folder)


def rows(text, d):
    return list(csv.reader(text.splitlines(True), delimiter=d or '\x01'))


def table(text, d):
    """Python's reading as the probe prints the grid's: US after each cell, RS after each row."""
    r = rows(text, d)
    width = max(map(len, r), default=0)
    breaks = lambda t: t.replace('\r\n', '\n').replace('\r', '\n').replace('\n', '\r\n')
    return ''.join(''.join(breaks(t) + '\x1f' for t in row + [''] * (width - len(row))) + '\x1e' for row in r)


class Late(Exception):
    pass


def answer(f):
    """A detection's delimiter; None for an error, "?" for a minute without an answer."""
    def late(*_):
        raise Late()
    signal.signal(signal.SIGALRM, late)
    signal.alarm(60)
    try:
        return f()
    except Late:
        return '?'
    except Exception:
        return None
    finally:
        signal.alarm(0)


def measure(folder, probe):
    import clevercsv
    files = [f for f in corpus() if f[1] != 'latin']
    out = subprocess.run([probe] + [os.path.join(folder, name) for name, _, _ in files], capture_output=True, check=True)
    probed = out.stdout.decode('utf-8', 'replace').split('\x1d')
    kinds = ('grid', 'ours', 'clevercsv', 'clevercsv (its own)', 'Sniffer', 'Sniffer (its own)')
    counts = {}
    for (name, enc, hexd), p in zip(files, probed):
        head, _, loaded = p.partition('\n')
        ours = head.split('\t')[0]
        codec = {'utf-8': 'utf-8-sig'}.get(enc, enc)
        text = open(os.path.join(folder, name), newline='', encoding=codec, errors='replace').read()
        true = '' if hexd == '--' else bytes.fromhex(hexd).decode()
        want, sample = rows(text, true), text[:65536]
        chosen = {
            'ours': '' if ours == '--' else bytes.fromhex(ours).decode() if ours != '!!' else None,
            'clevercsv': answer(lambda: clevercsv.Sniffer().sniff(sample, delimiters=CANDIDATES).delimiter),
            'clevercsv (its own)': answer(lambda: clevercsv.Sniffer().sniff(sample).delimiter),
            'Sniffer': answer(lambda: csv.Sniffer().sniff(sample, delimiters=''.join(CANDIDATES)).delimiter),
            'Sniffer (its own)': answer(lambda: csv.Sniffer().sniff(sample).delimiter),
        }
        verdict = {'grid': 'right' if loaded == table(text, true) else 'misread'}
        for k, d in chosen.items():
            verdict[k] = 'no answer' if d in (None, '?') else 'right' if d == true or rows(text, d) == want else 'misread'
            if verdict[k] == 'misread' and k == 'ours':
                print('ours misreads %s: %r, not %r' % (name, d, true))
        for group in ('all', 'one column' if true == '' else 'tables', 'written here' if name.startswith('writer+') else 'public'):
            for k in kinds:
                counts.setdefault(group, {}).setdefault(k, {}).setdefault(verdict[k], 0)
                counts[group][k][verdict[k]] += 1
    for group, byk in counts.items():
        print('%s: %d files' % (group, sum(byk['grid'].values())))
        for k in kinds:
            c = byk[k]
            print('  %-20s right %4d  misread %4d  no answer %4d' % (k, c.get('right', 0), c.get('misread', 0), c.get('no answer', 0)))


if __name__ == '__main__':
    if sys.argv[1:2] == ['fetch']:
        fetch(sys.argv[2])
    elif sys.argv[1:2] == ['measure']:
        measure(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
