# Writes the page's service worker into a page's folder (service-worker.js, from
# service-worker.js.in): the list of every file in the folder (but the host's own, below), and the build's name, a digest of
# those files and their names, which names the files' cache in the browser. A build that changes
# any file, or adds or removes one, has a new name. Run by `cmake --install` once the page's
# other files are in place (web/offline.cmake), and by the offline test for a build of its own:
#
#   cmake -DPAGE=FOLDER -DTEMPLATE=web/service-worker.js.in -P web/page_cache.cmake
foreach(_variable PAGE TEMPLATE)
  if(NOT DEFINED ${_variable})
    message(FATAL_ERROR "page_cache.cmake: set ${_variable} (-D${_variable}=...)")
  endif()
endforeach()

file(GLOB_RECURSE _files RELATIVE ${PAGE} LIST_DIRECTORIES false ${PAGE}/*)
list(REMOVE_ITEM _files service-worker.js)
# The compressed copies are the host's (compress.cmake), and so is its configuration: the browser
# gets a file once, as the host sends it.
list(FILTER _files EXCLUDE REGEX "^nginx/|\\.(gz|br)$")
list(SORT _files)
set(_digests "")
set(KESTOVAL_PAGE_FILES "")
foreach(_file IN LISTS _files)
  file(SHA256 ${PAGE}/${_file} _digest)
  string(APPEND _digests "${_digest}  ${_file}\n")
  string(APPEND KESTOVAL_PAGE_FILES "  '${_file}',\n")
endforeach()
string(SHA256 _build "${_digests}")
string(SUBSTRING ${_build} 0 16 KESTOVAL_PAGE_BUILD)
configure_file(${TEMPLATE} ${PAGE}/service-worker.js @ONLY)
list(LENGTH _files _count)
message(STATUS "The page's service worker: build ${KESTOVAL_PAGE_BUILD}, ${_count} files")
