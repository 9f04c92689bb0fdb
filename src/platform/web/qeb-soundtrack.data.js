// The loader of the soundtrack's package. The program asks for the
// soundtrack once frame 1 is on the screen (soundtrack_files_web.cpp); the
// page (index.html) then loads this script and calls
// Module.qebLoadSoundtrack, which fetches the package NAME (the files one
// after another) and its file list NAME.js.metadata (JSON: each file's
// name, start and end in the package, as qeb-page and Emscripten's file
// packager write it), puts the files into the program's file system and
// resolves. It rejects with the reason when either cannot be had, when the
// list does not fit the package, or when the program offers no file system
// to write into; nothing is written then.
'use strict';
Module.qebLoadSoundtrack = function(name) {
  function fetchFile(file, as) {
    return fetch(file).then(function(response) {
      if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
      return response[as]();
    });
  }

  // The list's files as [folder, file name, start, end], every one checked
  // against the package before any is written.
  function filesIn(text, size) {
    var list;
    try {
      list = JSON.parse(text);
    } catch (error) {
      throw new Error(name + '.js.metadata: not JSON');
    }
    if (!list || !Array.isArray(list.files)) throw new Error(name + '.js.metadata: no file list');
    if ('remote_package_size' in list && list.remote_package_size !== size) {
      throw new Error(name + '.js.metadata: made for a package of ' + list.remote_package_size + ' bytes, not ' + size);
    }
    return list.files.map(function(file) {
      var path = file && file.filename;
      var parts = typeof path === 'string' ? path.split('/') : [];
      // An absolute path, each part a name.
      var named = parts.length > 1 && parts[0] === '' && parts.slice(1).every(function(part) {
        return part !== '' && part !== '.' && part !== '..';
      });
      var placed = Number.isSafeInteger(file && file.start) && Number.isSafeInteger(file && file.end) &&
                   file.start >= 0 && file.start <= file.end && file.end <= size;
      if (!named || !placed) throw new Error(name + '.js.metadata: a file it lists lies outside the package');
      return [parts.slice(0, -1).join('/') || '/', parts[parts.length - 1], file.start, file.end];
    });
  }

  if (typeof Module.FS_createPath !== 'function' || typeof Module.FS_createDataFile !== 'function') {
    return Promise.reject(new Error('the program has no file system to put the soundtrack into'));
  }
  return Promise.all([fetchFile(name, 'arrayBuffer'), fetchFile(name + '.js.metadata', 'text')]).then(function(got) {
    var data = got[0];
    filesIn(got[1], data.byteLength).forEach(function(file) {
      if (file[0] !== '/') Module.FS_createPath('/', file[0], true, true);
      // The file system keeps the package's bytes rather than a copy.
      Module.FS_createDataFile(file[0], file[1], new Uint8Array(data, file[2], file[3] - file[2]), true, true, true);
    });
  });
};
