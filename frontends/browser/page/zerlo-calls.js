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

// A module's instantiateWasm: the instance made from the program the promise compiles, so
// that the page and the worker compile it only once between them.
self.zerloInstantiateFrom = (compiled) => (imports, receive) => {
  compiled.then((module) => WebAssembly.instantiate(module, imports)
                                      .then((instance) => receive(instance, module)));
  return {};
};
