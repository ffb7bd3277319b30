# cmake -DSITE=DIR -DFILES=a;b -DTEMPLATE=FILE -DOUTPUT=FILE -P service_worker.cmake
# Writes the site's service worker from its template: the list of the site's files it keeps, and
# the version its cache is named after, a hash of all of them.
set(hashes "")
set(listed "'./'")
foreach(name ${FILES})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  string(APPEND listed ", '${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${listed})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
