// The site's files in memory (site/wasi.js) through the system calls the program makes:
// a file written piece by piece is copied a few times in all, not on every write, and
// whatever the writes, seeks past the end, new sizes and truncations, a file holds the
// bytes a disk would, and the bytes the page keeps of it stay as they were kept.
//
//   node --test program_tests/browser/wasi_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Errno, Filestat, MemoryFolder, OpenFlags, WasiImports, Whence } from '../../site/wasi.js';

const { Success } = Errno;
const { Create, Truncate } = OpenFlags;
const { Start: FromStart, Current: FromHere, End: FromEnd } = Whence;
const NameAt = 1024;
const IovecAt = 16;
const ResultAt = 32;
const StatAt = 64;
const DataAt = 65536;

// The program's side of the calls: its memory, and the few calls the tests make.
function Program(folder = new MemoryFolder()) {
  const memory = { buffer: new ArrayBuffer(8 << 20) };
  const wasi = WasiImports({ args: ['kombinace'], folder, output() {}, written() {}, memory: () => memory });
  const bytes = new Uint8Array(memory.buffer);
  const view = new DataView(memory.buffer);
  const Iovec = (length) => {
    view.setUint32(IovecAt, DataAt, true);
    view.setUint32(IovecAt + 4, length, true);
  };
  return {
    Folder: folder,
    Open(name, flags) {
      const encoded = new TextEncoder().encode(name);
      bytes.set(encoded, NameAt);
      assert.equal(wasi.path_open(3, 0, NameAt, encoded.length, flags, 0n, 0n, 0, ResultAt), Success);
      return view.getUint32(ResultAt, true);
    },
    Write(descriptor, data) {
      bytes.set(data, DataAt);
      Iovec(data.length);
      assert.equal(wasi.fd_write(descriptor, IovecAt, 1, ResultAt), Success);
      assert.equal(view.getUint32(ResultAt, true), data.length);
    },
    Seek(descriptor, offset, whence) {
      assert.equal(wasi.fd_seek(descriptor, BigInt(offset), whence, ResultAt), Success);
    },
    SetSize: (descriptor, size) => assert.equal(wasi.fd_filestat_set_size(descriptor, BigInt(size)), Success),
    Size(descriptor) {
      assert.equal(wasi.fd_filestat_get(descriptor, StatAt), Success);
      return Number(view.getBigUint64(StatAt + Filestat.Size, true));
    },
    // The whole file as fd_pread gives it, asking for more than there is.
    ReadAll(descriptor, length) {
      Iovec(length + 100);
      assert.equal(wasi.fd_pread(descriptor, IovecAt, 1, 0n, ResultAt), Success);
      return bytes.slice(DataAt, DataAt + view.getUint32(ResultAt, true));
    },
  };
}

// Deterministic pseudo-random numbers, so that a failure repeats.
function Random(seed) {
  let state = seed;
  return (below) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % below;
  };
}

test('a file written record by record is copied a few times, not on every write', () => {
  const program = Program();
  const file = program.Open('primar', Create);
  const buffers = new Set();
  const record = new Uint8Array(32);
  for (let i = 0; i < 10000; ++i) {
    record.fill(i & 255);
    program.Write(file, record);
    buffers.add(program.Folder.Bytes('primar').buffer);
  }
  assert.ok(buffers.size <= 20, `${buffers.size} buffers for 10000 writes`);
  const bytes = program.Folder.Bytes('primar');
  assert.equal(bytes.length, 320000);
  assert.equal(program.Size(file), 320000);
  for (const i of [0, 1, 4095, 9999]) assert.ok(bytes.subarray(32 * i, 32 * i + 32).every((b) => b === (i & 255)));
});

test('a folder given another\'s buffers makes its files empty in them, reading zeros past what is written', () => {
  const rehearsal = Program();
  const written = rehearsal.Open('hodnoty.html', Create);
  for (let i = 0; i < 100; ++i) rehearsal.Write(written, new Uint8Array(3000).fill(0xAA));
  const buffer = rehearsal.Folder.Bytes('hodnoty.html').buffer;
  const folder = new MemoryFolder();
  folder.TakeBuffers(rehearsal.Folder);
  assert.deepEqual([...rehearsal.Folder.Files.keys()], []);
  const program = Program(folder);
  const file = program.Open('hodnoty.html', Create);
  assert.equal(program.Size(file), 0);
  program.Write(file, new Uint8Array(10).fill(1));
  program.Seek(file, 250000, FromStart);
  program.Write(file, new Uint8Array(10).fill(2));
  const bytes = program.ReadAll(file, 250010);
  assert.equal(bytes.length, 250010);
  assert.ok(bytes.every((b, i) => b === (i < 10 ? 1 : i >= 250000 ? 2 : 0)));
  assert.equal(folder.Bytes('hodnoty.html').buffer, buffer, 'the file grew into a buffer of its own');
  const other = program.Open('primar', Create);
  assert.equal(program.Size(other), 0);
});

// Each step on the file and on a plain array that says what a disk would hold.
const Steps = {
  Write(program, file, model, random) {
    const data = Uint8Array.from({ length: 1 + random(3000) }, () => 1 + random(255));
    program.Write(file, data);
    while (model.Bytes.length < model.Position) model.Bytes.push(0);
    model.Bytes.splice(model.Position, data.length, ...data);
    model.Position += data.length;
  },
  SeekPastTheEnd(program, file, model, random) {
    const gap = random(5000);
    program.Seek(file, gap, FromEnd);
    model.Position = model.Bytes.length + gap;
  },
  SeekBack(program, file, model, random) {
    const back = random(model.Position + 1);
    program.Seek(file, -back, FromHere);
    model.Position -= back;
  },
  Shorten(program, file, model, random) {
    const size = random(model.Bytes.length + 1);
    program.SetSize(file, size);
    model.Bytes.length = size;
  },
  Lengthen(program, file, model, random) {
    const size = model.Bytes.length + random(8000);
    program.SetSize(file, size);
    while (model.Bytes.length < size) model.Bytes.push(0);
  },
  ToTheStart(program, file, model) {
    program.Seek(file, 0, FromStart);
    model.Position = 0;
  },
  // The page keeps the file's bytes as they are (the page offered after a pass).
  Keep(program, file, model) {
    model.Kept.push([program.Folder.Keep('hodnoty.html'), Uint8Array.from(model.Bytes)]);
  },
};

test('after writes, seeks past the end, new sizes and truncations a file holds what a disk would, and kept bytes stay', () => {
  const random = Random(1987);
  const program = Program();
  let file = program.Open('hodnoty.html', Create);
  const model = { Bytes: [], Position: 0, Kept: [] };
  const names = Object.keys(Steps);
  for (let step = 0; step < 600; ++step) {
    const name = step % 100 === 99 ? 'Truncated' : names[random(names.length)];
    if (name === 'Truncated') {
      file = program.Open('hodnoty.html', Truncate);
      model.Bytes.length = 0;
      model.Position = 0;
    } else {
      Steps[name](program, file, model, random);
    }
    const expected = Uint8Array.from(model.Bytes);
    assert.equal(program.Size(file), expected.length, `the size after step ${step} (${name})`);
    assert.deepEqual(program.ReadAll(file, expected.length), expected, `the bytes after step ${step} (${name})`);
    assert.deepEqual(program.Folder.Bytes('hodnoty.html'), expected);
    for (const [kept, then] of model.Kept) assert.deepEqual(kept, then, `bytes kept, after step ${step} (${name})`);
  }
  assert.ok(model.Kept.length > 50, `${model.Kept.length} times kept`);
});
