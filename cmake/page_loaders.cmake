# cmake -DPACKAGER=file_packager.py -DPYTHON=python3 -DOUT=DIR -DFOLDERS="a;b" -P page_loaders.cmake
# Writes the data loader of the pages qeb-page makes: qeb.data.js, made by
# Emscripten's file packager with the metadata kept apart
# (--separate-metadata, no LZ4). It creates FOLDERS in the page's file
# system, fetches qeb.data.js.metadata (which qeb-page writes: each file's
# name and place in qeb.data) and qeb.data, and makes the files. The
# packager is run on a stand-in data set with one file in each folder; only
# the loader is kept. (The soundtrack's package has a loader of the page's
# own, src/platform/web/qeb-soundtrack.data.js.)
set(work ${OUT}/stand-in)
file(REMOVE_RECURSE ${work})
set(preload)
foreach(folder ${FOLDERS})
  file(WRITE ${work}/files/${folder}/stand-in "")
  list(APPEND preload --preload "files/${folder}/stand-in@/${folder}/stand-in")
endforeach()
set(name qeb.data)
execute_process(
  COMMAND ${PYTHON} ${PACKAGER} ${name} ${preload} --separate-metadata --js-output=${name}.js --no-force
  WORKING_DIRECTORY ${work}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the file packager could not write ${name}.js")
endif()
file(READ ${work}/${name}.js loader)
# What qeb-page relies on: the metadata fetched from beside the loader.
string(FIND "${loader}" "'${name}.js.metadata'" metadata_name)
if(metadata_name EQUAL -1)
  message(FATAL_ERROR "${name}.js does not fetch ${name}.js.metadata; qeb-page's packages would not load")
endif()
file(COPY_FILE ${work}/${name}.js ${OUT}/${name}.js ONLY_IF_DIFFERENT)
file(REMOVE_RECURSE ${work})
