// The system calls of WASI (preview 1) that the program makes, on a folder in the
// page's memory: its working files ("primar", "hodnoty.html") are byte arrays here, and
// stay while the page is open, also from one run of the program to the next.
// Standard output and error go to a function of the page.  The program ends through
// proc_exit, which throws ProgramExit with its exit code.

// WASI's error numbers used here.
const Success = 0;
const BadDescriptor = 8;
const Exists = 20;
const Invalid = 28;
const IsFolder = 31;
const NoSuchFile = 44;
const NotAFolder = 54;

// File types and flags of path_open.
const CharacterDevice = 2;
const FolderType = 3;
const RegularFile = 4;
const Create = 1;
const OnlyFolder = 2;
const Exclusive = 4;
const Truncate = 8;
const AppendFlag = 1;

// The descriptor of the one folder, the current one.
const FolderDescriptor = 3;

export class ProgramExit extends Error {
  constructor(code) {
    super(`the program ended with exit code ${code}`);
    this.Code = code;
  }
}

// A file is kept in a buffer that grows by doubling, so that a file written piece by
// piece is copied a few times in all rather than on every write that makes it longer.
// The bytes past a file's length are always zero: a file made longer, by a write past
// its end or by a new size, reads zeros there, as on a disk.
const FirstCapacity = 4096;

export class MemoryFolder {
  constructor() {
    this.Files = new Map();  // name -> { Buffer: Uint8Array, Length }
    this.Stamps = new Map(); // name -> nanoseconds of the last change
    this.NextSerial = 1;
    this.Serials = new Map();
  }

  // The file's bytes, as long as the file: a view of its buffer, which later writes
  // change or leave behind, so a caller that keeps the bytes copies them.
  Bytes(name) {
    const file = this.Files.get(name);
    return file === undefined ? undefined : file.Buffer.subarray(0, file.Length);
  }

  Has(name) {
    return this.Files.has(name);
  }

  Resize(name, length) {
    const file = this.Files.get(name);
    if (length < file.Length) file.Buffer.fill(0, length, file.Length);
    if (length > file.Buffer.length) {
      const grown = new Uint8Array(Math.max(length, 2 * file.Buffer.length, FirstCapacity));
      grown.set(file.Buffer.subarray(0, file.Length));
      file.Buffer = grown;
    }
    file.Length = length;
  }

  Make(name) {
    this.Files.set(name, { Buffer: new Uint8Array(0), Length: 0 });
    this.Serials.set(name, this.NextSerial++);
    this.Touch(name);
  }

  Touch(name) {
    this.Stamps.set(name, BigInt(Date.now()) * 1000000n);
  }

  Remove(name) {
    this.Files.delete(name);
    this.Stamps.delete(name);
    this.Serials.delete(name);
  }
}

// The system calls for one run: args are the program's arguments, folder its files,
// output(descriptor, bytes) takes what it writes to 1 and 2, written(name) hears of
// each change to a file.
export function WasiImports({ args, folder, output, written, memory }) {
  const open = new Map();  // descriptor -> { Name, Position, Append }
  let nextDescriptor = FolderDescriptor + 1;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  const View = () => new DataView(memory().buffer);
  const Bytes = () => new Uint8Array(memory().buffer);
  const PathAt = (pointer, length) => {
    let path = decoder.decode(Bytes().slice(pointer, pointer + length));
    while (path.startsWith('./')) path = path.slice(2);
    return path;
  };

  // The parts of memory an iovec list names, in order.
  function* Parts(iovs, count) {
    const view = View();
    for (let i = 0; i < count; ++i) {
      const base = view.getUint32(iovs + 8 * i, true);
      const length = view.getUint32(iovs + 8 * i + 4, true);
      yield [base, length];
    }
  }

  function WriteStat(pointer, type, size, serial, stamp) {
    const view = View();
    for (let i = 0; i < 64; i += 8) view.setBigUint64(pointer + i, 0n, true);
    view.setBigUint64(pointer + 8, BigInt(serial), true);
    view.setUint8(pointer + 16, type);
    view.setBigUint64(pointer + 24, 1n, true);
    view.setBigUint64(pointer + 32, BigInt(size), true);
    for (const at of [40, 48, 56]) view.setBigUint64(pointer + at, stamp, true);
  }

  function StatOfName(name, pointer) {
    if (name === '' || name === '.') {
      WriteStat(pointer, FolderType, 0, 0, 0n);
      return Success;
    }
    if (!folder.Has(name)) return NoSuchFile;
    WriteStat(pointer, RegularFile, folder.Bytes(name).length, folder.Serials.get(name),
      folder.Stamps.get(name));
    return Success;
  }

  function WriteAt(file, bytesList, position) {
    let total = 0;
    for (const bytes of bytesList) total += bytes.length;
    const needed = position + total;
    if (folder.Bytes(file.Name).length < needed) folder.Resize(file.Name, needed);
    const target = folder.Bytes(file.Name);
    let at = position;
    for (const bytes of bytesList) {
      target.set(bytes, at);
      at += bytes.length;
    }
    folder.Touch(file.Name);
    written(file.Name);
    return total;
  }

  function Gather(iovs, count) {
    const memoryBytes = Bytes();
    return [...Parts(iovs, count)].map(([base, length]) => memoryBytes.slice(base, base + length));
  }

  function ReadAt(file, iovs, count, position) {
    const source = folder.Bytes(file.Name);
    const memoryBytes = Bytes();
    let done = 0;
    for (const [base, length] of Parts(iovs, count)) {
      const piece = source.subarray(Math.min(position + done, source.length),
        Math.min(position + done + length, source.length));
      memoryBytes.set(piece, base);
      done += piece.length;
      if (piece.length < length) break;
    }
    return done;
  }

  return {
    args_sizes_get(countPointer, sizePointer) {
      const view = View();
      view.setUint32(countPointer, args.length, true);
      view.setUint32(sizePointer, args.reduce((sum, a) => sum + encoder.encode(a).length + 1, 0), true);
      return Success;
    },
    args_get(argvPointer, bufferPointer) {
      const view = View();
      let at = bufferPointer;
      args.forEach((argument, i) => {
        const bytes = encoder.encode(argument);
        view.setUint32(argvPointer + 4 * i, at, true);
        Bytes().set(bytes, at);
        view.setUint8(at + bytes.length, 0);
        at += bytes.length + 1;
      });
      return Success;
    },
    clock_time_get(id, precision, pointer) {
      const now = id === 0 ? BigInt(Date.now()) * 1000000n
        : BigInt(Math.round(performance.now() * 1000000));
      View().setBigUint64(pointer, now, true);
      return Success;
    },
    fd_close(descriptor) {
      const file = open.get(descriptor);
      if (file === undefined) return BadDescriptor;
      open.delete(descriptor);
      return Success;
    },
    fd_fdstat_get(descriptor, pointer) {
      const view = View();
      let type;
      if (descriptor <= 2) type = CharacterDevice;
      else if (descriptor === FolderDescriptor) type = FolderType;
      else if (open.has(descriptor)) type = RegularFile;
      else return BadDescriptor;
      view.setUint8(pointer, type);
      view.setUint16(pointer + 2, 0, true);
      view.setBigUint64(pointer + 8, 0xFFFFFFFFFFFFFFFFn, true);
      view.setBigUint64(pointer + 16, 0xFFFFFFFFFFFFFFFFn, true);
      return Success;
    },
    fd_fdstat_set_flags() {
      return Success;
    },
    fd_filestat_get(descriptor, pointer) {
      if (descriptor === FolderDescriptor) return StatOfName('.', pointer);
      if (descriptor <= 2) {
        WriteStat(pointer, CharacterDevice, 0, 0, 0n);
        return Success;
      }
      const file = open.get(descriptor);
      return file === undefined ? BadDescriptor : StatOfName(file.Name, pointer);
    },
    fd_filestat_set_size(descriptor, size) {
      const file = open.get(descriptor);
      if (file === undefined) return BadDescriptor;
      folder.Resize(file.Name, Number(size));
      folder.Touch(file.Name);
      written(file.Name);
      return Success;
    },
    fd_pread(descriptor, iovs, count, offset, readPointer) {
      const file = open.get(descriptor);
      if (file === undefined) return BadDescriptor;
      View().setUint32(readPointer, ReadAt(file, iovs, count, Number(offset)), true);
      return Success;
    },
    fd_pwrite(descriptor, iovs, count, offset, writtenPointer) {
      const file = open.get(descriptor);
      if (file === undefined) return BadDescriptor;
      View().setUint32(writtenPointer, WriteAt(file, Gather(iovs, count), Number(offset)), true);
      return Success;
    },
    fd_read(descriptor, iovs, count, readPointer) {
      const file = open.get(descriptor);
      if (file === undefined) {
        if (descriptor !== 0) return BadDescriptor;
        View().setUint32(readPointer, 0, true);
        return Success;
      }
      const done = ReadAt(file, iovs, count, file.Position);
      file.Position += done;
      View().setUint32(readPointer, done, true);
      return Success;
    },
    fd_write(descriptor, iovs, count, writtenPointer) {
      const pieces = Gather(iovs, count);
      let total = 0;
      if (descriptor === 1 || descriptor === 2) {
        for (const piece of pieces) {
          output(descriptor, piece);
          total += piece.length;
        }
      } else {
        const file = open.get(descriptor);
        if (file === undefined) return BadDescriptor;
        const at = file.Append ? folder.Bytes(file.Name).length : file.Position;
        total = WriteAt(file, pieces, at);
        file.Position = at + total;
      }
      View().setUint32(writtenPointer, total, true);
      return Success;
    },
    fd_seek(descriptor, offset, whence, positionPointer) {
      const file = open.get(descriptor);
      if (file === undefined) return BadDescriptor;
      const bases = [0, file.Position, folder.Bytes(file.Name).length];
      const position = bases[whence] + Number(offset);
      if (whence > 2 || position < 0) return Invalid;
      file.Position = position;
      View().setBigUint64(positionPointer, BigInt(position), true);
      return Success;
    },
    fd_prestat_get(descriptor, pointer) {
      if (descriptor !== FolderDescriptor) return BadDescriptor;
      const view = View();
      view.setUint8(pointer, 0);
      view.setUint32(pointer + 4, 1, true);
      return Success;
    },
    fd_prestat_dir_name(descriptor, pointer, length) {
      if (descriptor !== FolderDescriptor || length < 1) return BadDescriptor;
      Bytes()[pointer] = '.'.charCodeAt(0);
      return Success;
    },
    path_filestat_get(descriptor, flags, pathPointer, pathLength, pointer) {
      if (descriptor !== FolderDescriptor) return BadDescriptor;
      return StatOfName(PathAt(pathPointer, pathLength), pointer);
    },
    path_open(descriptor, dirflags, pathPointer, pathLength, oflags, rightsBase, rightsInheriting,
      fdflags, openedPointer) {
      if (descriptor !== FolderDescriptor) return BadDescriptor;
      const name = PathAt(pathPointer, pathLength);
      if (name === '' || name === '.') return (oflags & (Create | Truncate)) ? IsFolder : NotAFolder;
      if (name.includes('/')) return NoSuchFile;
      if (folder.Has(name)) {
        if (oflags & Exclusive) return Exists;
        if (oflags & OnlyFolder) return NotAFolder;
      } else {
        if (!(oflags & Create)) return NoSuchFile;
        folder.Make(name);
      }
      const file = { Name: name, Position: 0, Append: (fdflags & AppendFlag) !== 0 };
      if (oflags & Truncate) {
        folder.Resize(name, 0);
        written(name);
      }
      const opened = nextDescriptor++;
      open.set(opened, file);
      View().setUint32(openedPointer, opened, true);
      return Success;
    },
    path_unlink_file(descriptor, pathPointer, pathLength) {
      if (descriptor !== FolderDescriptor) return BadDescriptor;
      const name = PathAt(pathPointer, pathLength);
      if (!folder.Has(name)) return NoSuchFile;
      folder.Remove(name);
      return Success;
    },
    proc_exit(code) {
      throw new ProgramExit(code);
    },
    random_get(pointer, length) {
      crypto.getRandomValues(Bytes().subarray(pointer, pointer + length));
      return Success;
    },
  };
}
