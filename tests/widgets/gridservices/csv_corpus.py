"""A corpus of CSV files of many writers and languages, and how the grid reads it beside Python's csv
module, clevercsv and csv.Sniffer.

    csv_corpus.py fetch FOLDER [MIRRORS]
                                    the public files of golden/csv-corpus.tsv (from GitHub, at their
                                    commits) and the files written here (numpy, pandas) into FOLDER;
                                    with MIRRORS, a folder of the repositories cloned beforehand
                                    (owner+name/, the git directory or a clone in it, or in its repo/),
                                    taken from there instead: a commit the clone lacks gives the
                                    newest version of the path, counted apart, and a path it lacks
                                    leaves the file out, counted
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


def written_here(folder, mirrors=None):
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
        if mirrors:
            data, _ = from_mirror(mirrors, *STATES)
            if data is None:
                sys.exit('%s is not in %s' % (STATES[2], mirrors))
        else:
            data = urllib.request.urlopen('https://raw.githubusercontent.com/%s/%s/%s' % STATES).read()
        states = pd.read_csv(io.BytesIO(data), keep_default_na=False, dtype=str)
    for cc in ('BG', 'KZ', 'UA', 'MN', 'MK', 'BY', 'RU', 'RS', 'KG', 'TJ', 'UZ', 'GE'):
        codes = states[states.country_code == cc][['iso3166_2']].sort_values('iso3166_2') if folder else None
        put('pandas-codes-%s.csv' % cc, codes.to_csv(index=False).encode() if folder else b'', '--')
        put('pandas-codes-noheader-%s.csv' % cc, codes.to_csv(index=False, header=False).encode() if folder else b'', '--')
    return made


def from_mirror(mirrors, repo, commit, path):
    """The file's bytes from the repository's clone under mirrors and whether they are at the commit
    (else the newest version of the path there); None when the clone has no such path."""
    top = os.path.join(mirrors, repo.replace('/', '+'))
    git = next((d for d in (top, os.path.join(top, '.git'), os.path.join(top, 'repo'), os.path.join(top, 'repo', '.git'))
                if os.path.isfile(os.path.join(d, 'HEAD'))), None)
    if git is None:
        return None, False

    def show(rev):
        r = subprocess.run(['git', '--git-dir=' + git, 'show', '%s:%s' % (rev, path)], capture_output=True)
        return r.stdout if r.returncode == 0 else None

    if subprocess.run(['git', '--git-dir=' + git, 'cat-file', '-e', commit + '^{commit}'], capture_output=True).returncode == 0:
        return show(commit), True
    last = subprocess.run(['git', '--git-dir=' + git, 'log', '--all', '-1', '--format=%H', '--diff-filter=AMR', '--', path],
                          capture_output=True, text=True).stdout.strip()
    return (show(last) if last else None), False


def fetch(folder, mirrors=None):
    os.makedirs(folder, exist_ok=True)
    rows = [line.rstrip('\n').split('\t') for line in open(LIST, encoding='utf-8')][1:]
    there, elsewhere, missing = 0, [], []
    for repo, commit, path, *_ in rows:
        target = os.path.join(folder, file_name(repo, path))
        if os.path.exists(target):
            there += 1
            continue
        if mirrors:
            data, at_commit = from_mirror(mirrors, repo, commit, path)
            if data is None:
                missing.append(file_name(repo, path))
                continue
            if not at_commit:
                elsewhere.append(file_name(repo, path))
        else:
            url = 'https://raw.githubusercontent.com/%s/%s/%s' % (repo, commit, urllib.request.quote(path))
            data = urllib.request.urlopen(url).read()
        open(target, 'wb').write(data)
    written_here(folder, mirrors)
    for name in elsewhere:
        print('at another commit: %s' % name)
    for name in missing:
        print('missing: %s' % name)
    print('%d public files: %d already there, %d taken, %d of them at another commit, %d missing'
          % (len(rows), there, len(rows) - there - len(missing), len(elsewhere), len(missing)))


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
    # A file the fetch could not take from a clone is left out of the figures, and said so.
    absent = [f for f in files if not os.path.exists(os.path.join(folder, f[0]))]
    if absent:
        print('%d files not in %s, left out' % (len(absent), folder))
        files = [f for f in files if f not in absent]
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
        fetch(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    elif sys.argv[1:2] == ['measure']:
        measure(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
