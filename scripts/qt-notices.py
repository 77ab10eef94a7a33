#!/usr/bin/env python3
"""Lists the third-party code that each library of a Qt build holds, with its licence texts.

    qt-notices.py SOURCE BUILD OUTPUT ARTEFACT...

SOURCE is the Qt source tree, BUILD a configured (or built) Ninja build folder of it, and each
ARTEFACT a file that the build makes, named as in the build folder (bin/Qt6Gui.dll). Every
compile command of an object linked into an artefact (its own, and those of the static
libraries that it links) is run once more as a dependency scan, so the files that it reads,
headers and included sources too, are known from the build's configuration. A
qt_attribution.json entry of the source applies to an artefact when one of those files lies in
what the entry covers: its Files, else its Path, else the entry's folder.

Writes into OUTPUT (which must not exist):
    used-by.tsv          one line for each artefact: ARTEFACT <tab> the Ids of the entries that
                         apply to it, separated by spaces (none for an artefact without any)
    attributions/Id.txt  the entry's name, version, licence, copyright and source folder,
                         followed by its licence files
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys


def link_inputs(build, target):
    """The rule that makes target, and its explicit and implicit inputs."""
    out = subprocess.run(['ninja', '-C', build, '-t', 'query', target], check=True,
                         capture_output=True, text=True).stdout
    rule, inputs, reading = '', [], False
    for line in out.splitlines():
        line = line.strip()
        if line.startswith('input:'):
            rule, reading = line.split(':', 1)[1].strip(), True
        elif line.startswith('outputs:'):
            reading = False
        elif reading and not line.startswith('||'):
            inputs.append(line.removeprefix('| '))
    return rule, inputs


def objects(build, artefact):
    """The object files linked into artefact: its own and those of the static libraries that it
    links, not those of the DLLs that it imports from."""
    found, pending, seen = [], [artefact], set()
    while pending:
        target = pending.pop()
        if target in seen:
            continue
        seen.add(target)
        for item in link_inputs(build, target)[1]:
            if item.endswith(('.obj', '.o')):
                found.append(item)
            elif item.endswith('.a') and 'STATIC_LIBRARY' in link_inputs(build, item)[0]:
                pending.append(item)
    return found


def compile_commands(build, artefact, database):
    return [database[obj] for obj in objects(build, artefact) if obj in database]


# The command without its outputs, as a dependency scan that takes headers that are not yet
# generated (moc output, in a build folder that was only configured) as found.
def scan_command(command):
    words = shlex.split(command)
    scan, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in ('-o', '-MT', '-MF', '-MQ'):
            skip = True
        elif word not in ('-c', '-MD', '-MMD'):
            scan.append(word)
    return scan + ['-MM', '-MG']


def files_read(build, command):
    # What moc and rcc generate, in a build folder that was only configured, holds no
    # third-party code.
    compiled = shlex.split(command)[shlex.split(command).index('-c') + 1]
    if not os.path.exists(os.path.join(build, compiled)):
        return set()
    result = subprocess.run(scan_command(command), cwd=build, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f'dependency scan failed: {command}\n{result.stderr}')
    rule = result.stdout.replace('\\\n', ' ')
    words = re.split(r'(?<!\\)\s+', rule.split(':', 1)[1].strip())
    return {os.path.realpath(os.path.join(build, w.replace('\\ ', ' '))) for w in words if w}


def attributions(source):
    for folder, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if d not in ('tests', 'examples', 'debian', '.pc')]
        if 'qt_attribution.json' not in files:
            continue
        with open(os.path.join(folder, 'qt_attribution.json'), encoding='utf-8') as f:
            # Qt's files hold line breaks inside strings; of a repeated key the last counts.
            data = json.loads(f.read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            yield folder, entry


def covered(folder, entry):
    base = os.path.normpath(os.path.join(folder, entry.get('Path', '')))
    if 'Files' in entry:
        return [os.path.join(base, name) for name in entry['Files'].split()], False
    return [base], True


def applies(paths, whole_folder, used):
    if not whole_folder:
        return any(path in used for path in paths)
    return any(path in used or any(f.startswith(path + os.sep) for f in used) for path in paths)


def licence_files(folder, entry):
    names = entry.get('LicenseFiles') or entry.get('LicenseFile') or []
    return [os.path.normpath(os.path.join(folder, n)) for n in
            ([names] if isinstance(names, str) else names)]


def write_attribution(path, source, folder, entry):
    lines = [f"{entry.get('Name', entry['Id'])}" +
             (f" {entry['Version']}" if entry.get('Version') else ''),
             f"Licence: {entry.get('License', '')} ({entry.get('LicenseId', '')})",
             f"In Qt's source: {os.path.relpath(folder, source)}" +
             (f"/{entry['Path']}" if entry.get('Path') else ''),
             f"Qt's use: {entry.get('QtUsage', '')}", '']
    copyright = entry.get('Copyright', '').strip()
    if copyright:
        lines += copyright.splitlines() + ['']
    with open(path, 'w', encoding='utf-8') as out:
        out.write('\n'.join(line.rstrip() for line in lines))
        for licence in licence_files(folder, entry):
            out.write('-' * 72 + '\n')
            with open(licence, encoding='utf-8', errors='replace') as text:
                out.write(text.read().rstrip() + '\n')


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    source, build, output = (os.path.realpath(p) for p in sys.argv[1:4])
    artefacts = sys.argv[4:]
    database = {entry['output']: entry['command'] for entry in json.loads(subprocess.run(
        ['ninja', '-C', build, '-t', 'compdb'], check=True, capture_output=True,
        text=True).stdout) if entry['command']}
    commands = {artefact: compile_commands(build, artefact, database) for artefact in artefacts}
    unique = sorted({c for cs in commands.values() for c in cs})
    jobs = int(os.environ.get('QUARNEL_JOBS') or os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        reads = dict(zip(unique, pool.map(lambda c: files_read(build, c), unique)))

    os.makedirs(os.path.join(output, 'attributions'))
    written = set()
    with open(os.path.join(output, 'used-by.tsv'), 'w', encoding='utf-8') as used_by:
        entries = list(attributions(source))
        for artefact in artefacts:
            used = set().union(*(reads[c] for c in commands[artefact]))
            idents = []
            for folder, entry in entries:
                if not applies(*covered(folder, entry), used):
                    continue
                ident = re.sub(r'[^A-Za-z0-9_.-]', '_', entry['Id'])
                idents.append(ident)
                if ident not in written:
                    written.add(ident)
                    write_attribution(os.path.join(output, 'attributions', ident + '.txt'),
                                      source, folder, entry)
            used_by.write(f"{artefact}\t{' '.join(idents)}\n")


if __name__ == '__main__':
    main()
