# Writes the site's service worker from its template (cmake -P, at build
# time, after the other files of the site): the list of the site's files, and
# a release name from the version and a digest of those files, so that any
# change to the site gives a new worker and a new cache.
#
#   cmake -DSITE=FOLDER -DVERSION=X.Y.Z -DTEMPLATE=service_worker.js -P site_worker.cmake
set(worker service-worker.js)
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names ${worker})
list(SORT names)
set(digests "")
set(quoted "")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${digest}  ${name}\n")
  list(APPEND quoted "'${name}'")
endforeach()
list(APPEND quoted "'${worker}'")
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 16 digest)
set(PW_SITE_RELEASE "${VERSION}-${digest}")
list(JOIN quoted ", " PW_SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/${worker} @ONLY)
