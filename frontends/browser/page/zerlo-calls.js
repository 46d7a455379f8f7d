// What the page and the program's worker share: calling the program's exported functions.
"use strict";

// Calls `module`'s exported function `name` with the strings as UTF-8 copies in its memory,
// then the numbers. (ccall is of no use here: while the program sleeps it returns a
// promise.)
self.zerloCall = function (module, name, strings, ...numbers) {
  const pointers = strings.map((text) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const at = module._malloc(size);
    module.stringToUTF8(text, at, size);
    return at;
  });
  try {
    return module["_" + name](...pointers, ...numbers);
  } finally {
    pointers.forEach((at) => module._free(at));
  }
};

// The smallest module with a 128-bit SIMD instruction: a function returning v128.const 0.
const simdModule = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic, version
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,  // types: () -> v128
  0x03, 0x02, 0x01, 0x00,  // functions: one of type 0
  0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c, ...new Array(16).fill(0), 0x0b,  // its code
]);

// The program's builds (scripts/web.sh): zerlo-jspi, suspended at its waits by the browser
// itself (JSPI), where the browser has it; zerlo, suspended by Asyncify, for the others and
// for the page in one file, which holds that build alone; both use WebAssembly's SIMD, and
// zerlo-scalar (Asyncify without SIMD) is for the browsers without it.
self.zerloBuild = self.zerloFiles ? "zerlo"
  : !WebAssembly.validate(simdModule) ? "zerlo-scalar"
  : typeof WebAssembly.Suspending === "function" &&
    typeof WebAssembly.promising === "function" ? "zerlo-jspi" : "zerlo";

// A module's instantiateWasm: the instance made from the program the promise compiles, so
// that the page and the worker compile it only once between them. For the JSPI build the
// waits suspend the program's stack, and its entry (main, which callMain calls) returns a
// promise when it is suspended.
self.zerloInstantiateFrom = (compiled, build) => (imports, receive) => {
  const jspi = build === "zerlo-jspi";
  if (jspi) {
    // The imports that suspend the program (frontends/browser/program_waits.js), each
    // returning a promise that resumes it.
    for (const name of ["pageYield", "pageWaitForKey", "emscripten_sleep"]) {
      if (imports.env[name]) imports.env[name] = new WebAssembly.Suspending(imports.env[name]);
    }
  }
  compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => {
    if (!jspi) return receive(instance, module);
    const exports = { ...instance.exports, main: WebAssembly.promising(instance.exports.main) };
    return receive({ exports }, module);
  }));
  return {};
};
