// The page's program has no file system (-sFILESYSTEM=0): there are no files to open,
// only the standard streams, which go to the page. What asks for a file fails as for a
// file that does not exist, where emscripten's stand-ins would report success.
mergeInto(LibraryManager.library, {
  __syscall_open: function() { return -{{{ cDefine('ENOENT') }}}; },
  __syscall_stat64: function() { return -{{{ cDefine('ENOENT') }}}; },
  __syscall_readlink: function() { return -{{{ cDefine('ENOENT') }}}; },
  __syscall_getcwd: function() { return -{{{ cDefine('ENOENT') }}}; },
  __syscall_fcntl64: function(fd) { return fd <= 2 ? 0 : -{{{ cDefine('EBADF') }}}; },
  // The standard streams are character devices; there is no other file descriptor.
  fd_fdstat_get: function(fd, stat) {
    if (fd > 2) return {{{ cDefine('EBADF') }}};
    HEAP8[stat] = {{{ cDefine('__WASI_FILETYPE_CHARACTER_DEVICE') }}};
    return 0;
  },
});
