# cmake -DPACKAGER=file_packager.py -DPYTHON=python3 -DOUT=DIR -DFOLDERS="a;b" -P page_loaders.cmake
# Writes the data loaders of the pages qeb-page makes: qeb.data.js and
# qeb-soundtrack.data.js, made by Emscripten's file packager with the
# metadata kept apart (--separate-metadata, no LZ4). Each loader creates
# FOLDERS in the page's file system, fetches NAME.js.metadata (which
# qeb-page writes: each file's name and place in NAME) and NAME, and makes
# the files. The packager is run on a stand-in data set with one file in
# each folder; only the loaders are kept.
set(work ${OUT}/stand-in)
file(REMOVE_RECURSE ${work})
set(preload)
foreach(folder ${FOLDERS})
  file(WRITE ${work}/files/${folder}/stand-in "")
  list(APPEND preload --preload "files/${folder}/stand-in@/${folder}/stand-in")
endforeach()
foreach(name qeb.data qeb-soundtrack.data)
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
endforeach()
file(REMOVE_RECURSE ${work})
