// WASI has no devices to number; makedev is in wasi_shims.h.
#pragma once
