# Run after the browser build links (cmake -P): lays out the folder to serve, SITE, from the
# build's doublane.js/.wasm/.data under names that hold a hash of their content, so a server may
# let browsers keep them for a year (doublane-server --web-root does), and writes the page that
# names them, each with a gzipped copy beside it (NAME.gz). Only index.html keeps its name; it
# is checked again on every visit.
#   cmake -DBUILD=dir -DSITE=dir -DPAGE=web/index.html -P DoublaneWebSite.cmake
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
set(files "")
foreach(ext js wasm data)
  file(SHA256 ${BUILD}/doublane.${ext} sum)
  string(SUBSTRING ${sum} 0 12 sum)
  set(name_${ext} doublane.${sum}.${ext})
  file(COPY_FILE ${BUILD}/doublane.${ext} ${SITE}/${name_${ext}})
  # Beside it, its gzipped copy: doublane-server sends that to a browser that takes gzip.
  file(ARCHIVE_CREATE OUTPUT ${SITE}/${name_${ext}}.gz PATHS ${SITE}/${name_${ext}}
    FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
endforeach()
set(DOUBLANE_SCRIPT ${name_js})
set(DOUBLANE_FILES "{'doublane.wasm': '${name_wasm}', 'doublane.data': '${name_data}'}")
configure_file(${PAGE} ${SITE}/index.html @ONLY)
