# Writes, beside each text file of a page's folder and its .wasm, the same file compressed as a
# host serves it without compressing anything itself: X.gz (zopfli, or gzip -9 where zopfli is
# missing) and X.br (brotli at its best). Both are the same bytes at every build: no file name and
# no time in the gzip header, so that the web zip stays reproducible. Run by `cmake --install`
# once the page's files and its service worker are in place (web/offline.cmake):
#
#   cmake -DPAGE=FOLDER -P web/compress.cmake
if(NOT DEFINED PAGE)
  message(FATAL_ERROR "compress.cmake: set PAGE (-DPAGE=...)")
endif()
find_program(KESTOVAL_BROTLI brotli REQUIRED)
find_program(KESTOVAL_ZOPFLI zopfli)
find_program(KESTOVAL_GZIP gzip REQUIRED)

file(GLOB_RECURSE _files LIST_DIRECTORIES false
  ${PAGE}/*.html ${PAGE}/*.js ${PAGE}/*.css ${PAGE}/*.svg ${PAGE}/*.webmanifest ${PAGE}/*.wasm)
list(SORT _files)
foreach(_file IN LISTS _files)
  file(REMOVE ${_file}.gz ${_file}.br)
  if(KESTOVAL_ZOPFLI)
    # zopfli writes no name and a time of 0.
    execute_process(COMMAND ${KESTOVAL_ZOPFLI} --i15 -c ${_file} OUTPUT_FILE ${_file}.gz
      RESULT_VARIABLE _failed)
  else()
    execute_process(COMMAND ${KESTOVAL_GZIP} -9 -n -c ${_file} OUTPUT_FILE ${_file}.gz
      RESULT_VARIABLE _failed)
  endif()
  if(NOT _failed)
    execute_process(COMMAND ${KESTOVAL_BROTLI} -q 11 -c ${_file} OUTPUT_FILE ${_file}.br
      RESULT_VARIABLE _failed)
  endif()
  if(_failed)
    message(FATAL_ERROR "compress.cmake: ${_file} could not be compressed (${_failed})")
  endif()
endforeach()
list(LENGTH _files _count)
message(STATUS "The page's files compressed: ${_count}, each as .gz and .br")
