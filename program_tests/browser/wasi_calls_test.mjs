// The site's system calls (site/wasi.js) one by one, as the program's C library makes
// them: open() with O_CREAT|O_EXCL or none, O_TRUNC and O_NONBLOCK; fstat() and
// fstatat(AT_SYMLINK_NOFOLLOW), whose type, link count and inode the one-name check
// compares; pread(), pwrite(), ftruncate(), fcntl(F_GETFL, F_SETFL), access(W_OK),
// unlink(), and the stream calls of fopen/fread/fwrite; the preopened folder the C
// library finds at its start.  Each case: the calls, WASI's error number of the last
// one, and what it left in memory and in the folder.
//
//   node --test program_tests/browser/wasi_calls_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  AllRights, DescriptorFlags, Errno, Fdstat, FileType, Filestat, FolderDescriptor, MemoryFolder, OpenFlags,
  Prestat, WasiImports, Whence,
} from '../../site/wasi.js';

const NameAt = 1024;
const IovecsAt = 2048;
const ResultAt = 32;
const StatAt = 64;
const DataAt = 65536;
const DataBytes = 32;
const Unwritten = '*';
const { Create, Exclusive, Truncate, OnlyFolder } = OpenFlags;
const FollowLinks = 1;

// The bytes of memory as text, one character a byte, so that zeros show as \0.
const Text = (bytes) => String.fromCharCode(...bytes);

// The program: its memory, the folder holding "primar" with "abcdef", opened as
// descriptor File, and the calls by the arguments the C library gives them.
function Program() {
  const memory = { buffer: new ArrayBuffer(1 << 20) };
  const folder = new MemoryFolder();
  const output = [];
  const wasi = WasiImports({
    args: ['kombinace'], folder, output: (descriptor, bytes) => output.push(`${descriptor}:${Text(bytes)}`),
    written() {}, memory: () => memory,
  });
  const bytes = new Uint8Array(memory.buffer);
  const view = new DataView(memory.buffer);
  const Name = (name) => {
    const encoded = new TextEncoder().encode(name);
    bytes.set(encoded, NameAt);
    return [NameAt, encoded.length];
  };
  // One iovec for each length, their buffers one after another from DataAt.
  const Iovecs = (lengths) => {
    let base = DataAt;
    lengths.forEach((length, i) => {
      view.setUint32(IovecsAt + 8 * i, base, true);
      view.setUint32(IovecsAt + 8 * i + 4, length, true);
      base += length;
    });
    return [IovecsAt, lengths.length];
  };
  const Pieces = (texts) => {
    bytes.set(new TextEncoder().encode(texts.join('')), DataAt);
    return Iovecs(texts.map((text) => text.length));
  };
  const program = {
    Open: (name, oflags, fdflags = 0) =>
      wasi.path_open(FolderDescriptor, 0, ...Name(name), oflags, AllRights, AllRights, fdflags, ResultAt),
    OpenIn: (descriptor, name) => wasi.path_open(descriptor, 0, ...Name(name), 0, AllRights, AllRights, 0, ResultAt),
    Read: (descriptor, ...lengths) => wasi.fd_read(descriptor, ...Iovecs(lengths), ResultAt),
    PRead: (descriptor, offset, ...lengths) => wasi.fd_pread(descriptor, ...Iovecs(lengths), BigInt(offset), ResultAt),
    Write: (descriptor, ...texts) => wasi.fd_write(descriptor, ...Pieces(texts), ResultAt),
    PWrite: (descriptor, offset, ...texts) => wasi.fd_pwrite(descriptor, ...Pieces(texts), BigInt(offset), ResultAt),
    Seek: (descriptor, offset, whence) => wasi.fd_seek(descriptor, BigInt(offset), whence, ResultAt),
    SetSize: (descriptor, size) => wasi.fd_filestat_set_size(descriptor, BigInt(size)),
    Stat: (descriptor) => wasi.fd_filestat_get(descriptor, StatAt),
    StatName: (name, lookupFlags = 0) => wasi.path_filestat_get(FolderDescriptor, lookupFlags, ...Name(name), StatAt),
    StatNameIn: (descriptor, name) => wasi.path_filestat_get(descriptor, 0, ...Name(name), StatAt),
    Fdstat: (descriptor) => wasi.fd_fdstat_get(descriptor, StatAt),
    SetFlags: (descriptor, flags) => wasi.fd_fdstat_set_flags(descriptor, flags),
    Unlink: (name) => wasi.path_unlink_file(FolderDescriptor, ...Name(name)),
    Close: (descriptor) => wasi.fd_close(descriptor),
    Prestat: (descriptor) => wasi.fd_prestat_get(descriptor, StatAt),
    PrestatName: (descriptor, length) => wasi.fd_prestat_dir_name(descriptor, DataAt, length),
    ArgsSizes: () => wasi.args_sizes_get(ResultAt, ResultAt + 4),
    // The calls before the last must succeed; gives the last one's error number.
    Then: (...errnos) => {
      errnos.slice(0, -1).forEach((errno, i) => assert.equal(errno, Errno.Success, `call ${i + 1} of the case`));
      return errnos.at(-1);
    },
    // What the calls left, by name.
    Left: {
      Count: () => view.getUint32(ResultAt, true),
      Position: () => view.getBigUint64(ResultAt, true),
      Size2: () => view.getUint32(ResultAt + 4, true),
      Type: () => view.getUint8(StatAt + Filestat.Type),
      Links: () => view.getBigUint64(StatAt + Filestat.Links, true),
      Size: () => view.getBigUint64(StatAt + Filestat.Size, true),
      Device: () => view.getBigUint64(StatAt + Filestat.Device, true),
      Inode: () => view.getBigUint64(StatAt + Filestat.Inode, true),
      Stamped: () => view.getBigUint64(StatAt + Filestat.Modified, true) > 0n,
      FdType: () => view.getUint8(StatAt + Fdstat.Type),
      FdFlags: () => view.getUint16(StatAt + Fdstat.Flags, true),
      RightsBase: () => view.getBigUint64(StatAt + Fdstat.RightsBase, true),
      RightsInheriting: () => view.getBigUint64(StatAt + Fdstat.RightsInheriting, true),
      PrestatKind: () => view.getUint8(StatAt + Prestat.Kind),
      PrestatNameLength: () => view.getUint32(StatAt + Prestat.NameLength, true),
      Data: () => Text(bytes.subarray(DataAt, DataAt + DataBytes)).replace(/\*+$/, ''),
      File: () => (folder.Has('primar') ? Text(folder.Bytes('primar')) : null),
      Files: () => [...folder.Files.keys()].join(' '),
      Output: () => output.join(' '),
    },
  };
  assert.equal(program.Open('primar', Create | Exclusive), Errno.Success);
  program.File = program.Left.Count();
  assert.equal(program.Write(program.File, 'abcdef'), Errno.Success);
  assert.equal(program.Seek(program.File, 0, Whence.Start), Errno.Success);
  bytes.fill(Unwritten.charCodeAt(0), DataAt, DataAt + DataBytes);
  return program;
}

const Cases = {
  'path_open': [
    // OpenOrMakeName: a plain open first, then O_CREAT|O_EXCL only for a missing name.
    ['a missing name, no flags', (p) => p.Open('hodnoty.html', 0), Errno.NoSuchFile, { Files: 'primar' }],
    ['a missing name, O_CREAT|O_EXCL', (p) => p.Open('hodnoty.html', Create | Exclusive), Errno.Success,
      { Count: p0 => p0.File + 1, Files: 'primar hodnoty.html' }],
    ['an existing name, O_CREAT|O_EXCL', (p) => p.Open('primar', Create | Exclusive), Errno.Exists,
      { File: 'abcdef' }],
    ['an existing name, no flags', (p) => p.Open('primar', 0), Errno.Success, { File: 'abcdef' }],
    ['an existing name, O_CREAT', (p) => p.Open('primar', Create), Errno.Success, { File: 'abcdef' }],
    ['an existing name, O_TRUNC', (p) => p.Open('primar', Truncate), Errno.Success, { File: '' }],
    ['O_NONBLOCK changes nothing', (p) => p.Open('primar', 0, DescriptorFlags.NonBlocking), Errno.Success, {}],
    ['"./" in front names the same file', (p) => p.Then(p.Open('./primar', 0), p.Stat(p.Left.Count())), Errno.Success,
      { Inode: 1n }],
    ['the folder, no flags', (p) => p.Open('.', 0), Errno.NotAFolder, {}],
    ['the folder, O_CREAT', (p) => p.Open('.', Create), Errno.IsFolder, {}],
    ['a file, O_DIRECTORY', (p) => p.Open('primar', OnlyFolder), Errno.NotAFolder, {}],
    ['a name in a subfolder', (p) => p.Open('a/primar', Create), Errno.NoSuchFile, { Files: 'primar' }],
    ['in a file, not the folder', (p) => p.OpenIn(p.File, 'primar'), Errno.BadDescriptor, {}],
    ['O_APPEND writes at the end', (p) => p.Then(p.Open('primar', 0, DescriptorFlags.Append),
      p.Write(p.Left.Count(), 'XY')), Errno.Success, { File: 'abcdefXY' }],
  ],
  'fd_filestat_get and path_filestat_get': [
    // The one-name check: a regular file, one link, the same device and inode both ways.
    ['an open file', (p) => p.Stat(p.File), Errno.Success,
      { Type: FileType.RegularFile, Links: 1n, Size: 6n, Device: 0n, Inode: 1n, Stamped: true }],
    ['its name, links not followed', (p) => p.StatName('primar'), Errno.Success,
      { Type: FileType.RegularFile, Links: 1n, Size: 6n, Device: 0n, Inode: 1n }],
    ['its name, links followed (access)', (p) => p.StatName('primar', FollowLinks), Errno.Success,
      { Type: FileType.RegularFile, Inode: 1n }],
    ['a second file has an inode of its own', (p) => p.Then(p.Open('hodnoty.html', Create), p.StatName('hodnoty.html')),
      Errno.Success, { Links: 1n, Size: 0n, Inode: 2n }],
    ['a name made again is another file', (p) => p.Then(p.Unlink('primar'), p.Open('primar', Create | Exclusive),
      p.StatName('primar')), Errno.Success, { Size: 0n, Inode: 2n }],
    ['a missing name', (p) => p.StatName('hodnoty.html'), Errno.NoSuchFile, {}],
    ['the folder by its name', (p) => p.StatName('.'), Errno.Success, { Type: FileType.Folder, Links: 1n }],
    ['the folder by its descriptor', (p) => p.Stat(FolderDescriptor), Errno.Success, { Type: FileType.Folder }],
    ['standard output', (p) => p.Stat(1), Errno.Success, { Type: FileType.CharacterDevice, Size: 0n }],
    ['a descriptor never opened', (p) => p.Stat(9), Errno.BadDescriptor, {}],
    ['a name, not in the folder', (p) => p.StatNameIn(p.File, 'primar'), Errno.BadDescriptor, {}],
  ],
  'fd_fdstat_get and fd_fdstat_set_flags': [
    // fcntl(F_GETFL) reads the flags and rights; access(W_OK) the folder's inheriting rights.
    ['an open file', (p) => p.Fdstat(p.File), Errno.Success,
      { FdType: FileType.RegularFile, FdFlags: 0, RightsBase: AllRights, RightsInheriting: AllRights }],
    ['the folder', (p) => p.Fdstat(FolderDescriptor), Errno.Success,
      { FdType: FileType.Folder, RightsInheriting: AllRights }],
    ['standard input', (p) => p.Fdstat(0), Errno.Success, { FdType: FileType.CharacterDevice }],
    ['a descriptor never opened', (p) => p.Fdstat(9), Errno.BadDescriptor, {}],
    ['O_NONBLOCK taken off', (p) => p.SetFlags(p.File, 0), Errno.Success, { File: 'abcdef' }],
  ],
  'fd_read and fd_pread': [
    ['from the start', (p) => p.Read(p.File, 4), Errno.Success, { Count: 4, Data: 'abcd' }],
    ['on from where the last read ended', (p) => p.Then(p.Read(p.File, 4), p.Read(p.File, 4)), Errno.Success,
      { Count: 2, Data: 'efcd' }], // "cd" left by the first read
    ['into two buffers', (p) => p.Read(p.File, 2, 10), Errno.Success, { Count: 6, Data: 'abcdef' }],
    ['past the end', (p) => p.Then(p.Seek(p.File, 10, Whence.Start), p.Read(p.File, 4)), Errno.Success,
      { Count: 0, Data: '' }],
    ['standard input is empty', (p) => p.Read(0, 4), Errno.Success, { Count: 0, Data: '' }],
    ['at an offset', (p) => p.PRead(p.File, 2, 3), Errno.Success, { Count: 3, Data: 'cde' }],
    ['at an offset, up to the end', (p) => p.PRead(p.File, 2, 10), Errno.Success, { Count: 4, Data: 'cdef' }],
    ['at an offset past the end', (p) => p.PRead(p.File, 7, 4), Errno.Success, { Count: 0, Data: '' }],
    ['pread leaves the position', (p) => p.Then(p.PRead(p.File, 4, 2), p.Read(p.File, 2)), Errno.Success,
      { Count: 2, Data: 'ab' }],
    ['a closed descriptor', (p) => p.Then(p.Close(p.File), p.Read(p.File, 4)), Errno.BadDescriptor, {}],
    ['pread, a descriptor never opened', (p) => p.PRead(9, 0, 4), Errno.BadDescriptor, {}],
  ],
  'fd_write and fd_pwrite': [
    ['over the start', (p) => p.Write(p.File, 'XY'), Errno.Success, { Count: 2, File: 'XYcdef' }],
    ['two pieces', (p) => p.Write(p.File, 'XY', 'Z'), Errno.Success, { Count: 3, File: 'XYZdef' }],
    ['after a seek past the end, zeros before', (p) => p.Then(p.Seek(p.File, 9, Whence.Start), p.Write(p.File, 'XY')),
      Errno.Success, { Count: 2, File: 'abcdef\0\0\0XY' }],
    ['at an offset past the end', (p) => p.PWrite(p.File, 8, 'XY'), Errno.Success,
      { Count: 2, File: 'abcdef\0\0XY' }],
    ['pwrite leaves the position', (p) => p.Then(p.PWrite(p.File, 4, 'XY'), p.Write(p.File, 'Q')), Errno.Success,
      { File: 'QbcdXY' }],
    ['to standard output and error', (p) => p.Then(p.Write(1, 'ab', 'c'), p.Write(2, 'd')), Errno.Success,
      { Output: '1:ab 1:c 2:d', File: 'abcdef' }],
    ['a descriptor never opened', (p) => p.Write(9, 'XY'), Errno.BadDescriptor, { File: 'abcdef' }],
    ['pwrite, a closed descriptor', (p) => p.Then(p.Close(p.File), p.PWrite(p.File, 0, 'XY')), Errno.BadDescriptor,
      { File: 'abcdef' }],
  ],
  'fd_seek': [
    ['from the end, back', (p) => p.Seek(p.File, -2, Whence.End), Errno.Success, { Position: 4n }],
    ['from here, after a read', (p) => p.Then(p.Read(p.File, 3), p.Seek(p.File, 1, Whence.Current)), Errno.Success,
      { Position: 4n }],
    ['past the end', (p) => p.Seek(p.File, 100, Whence.End), Errno.Success, { Position: 106n, File: 'abcdef' }],
    ['before the start', (p) => p.Seek(p.File, -7, Whence.End), Errno.Invalid, {}],
    ['no such whence', (p) => p.Seek(p.File, 0, 3), Errno.Invalid, {}],
    ['a descriptor never opened', (p) => p.Seek(9, 0, Whence.Start), Errno.BadDescriptor, {}],
  ],
  'fd_filestat_set_size': [
    ['shorter', (p) => p.Then(p.SetSize(p.File, 3), p.Stat(p.File)), Errno.Success, { Size: 3n, File: 'abc' }],
    ['longer, with zeros', (p) => p.SetSize(p.File, 8), Errno.Success, { File: 'abcdef\0\0' }],
    ['shorter, then longer: zeros where bytes were', (p) => p.Then(p.SetSize(p.File, 2), p.SetSize(p.File, 5)),
      Errno.Success, { File: 'ab\0\0\0' }],
    ['empty (ftruncate to 0)', (p) => p.SetSize(p.File, 0), Errno.Success, { File: '' }],
    ['a descriptor never opened', (p) => p.SetSize(9, 0), Errno.BadDescriptor, { File: 'abcdef' }],
  ],
  'fd_close and path_unlink_file': [
    ['an open file', (p) => p.Close(p.File), Errno.Success, { File: 'abcdef' }],
    ['twice', (p) => p.Then(p.Close(p.File), p.Close(p.File)), Errno.BadDescriptor, {}],
    ['the name goes, then the file', (p) => p.Then(p.Close(p.File), p.Unlink('primar'), p.StatName('primar')),
      Errno.NoSuchFile, { File: null, Files: '' }],
    ['a missing name', (p) => p.Unlink('hodnoty.html'), Errno.NoSuchFile, { Files: 'primar' }],
  ],
  'the preopened folder and the arguments': [
    // The C library asks descriptors 3, 4, ... until BADF for the folders it may use.
    ['the folder', (p) => p.Prestat(FolderDescriptor), Errno.Success, { PrestatKind: 0, PrestatNameLength: 1 }],
    ['its name', (p) => p.PrestatName(FolderDescriptor, 1), Errno.Success, { Data: '.' }],
    ['the next descriptor ends the list', (p) => p.Prestat(FolderDescriptor + 1), Errno.BadDescriptor, {}],
    ['no room for the name', (p) => p.PrestatName(FolderDescriptor, 0), Errno.BadDescriptor, { Data: '' }],
    ['the arguments', (p) => p.ArgsSizes(), Errno.Success, { Count: 1, Size2: 'kombinace'.length + 1 }],
  ],
};

for (const [call, cases] of Object.entries(Cases)) {
  test(call, () => {
    for (const [what, Calls, errno, left] of cases) {
      const program = Program();
      assert.equal(Calls(program), errno, `${call}, ${what}: the error number`);
      for (const [name, expected] of Object.entries(left)) {
        const value = typeof expected === 'function' ? expected(program) : expected;
        assert.deepEqual(program.Left[name](), value, `${call}, ${what}: ${name}`);
      }
    }
  });
}
