# The Debian package: `cpack -G DEB` in a build tree makes tresovia_VERSION_ARCH.deb
# from the install rules (the programs in /usr/bin, their manual pages in
# /usr/share/man/man1), so whatever a folder installs is packaged with it.
# Included from the top CMakeLists.txt, after every folder's install rules.

set(TRESOVIA_PACKAGE_MAINTAINER "Équipe TRESOVIA <tresovia@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tresovia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TRESOVIA")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "gestion d'emprunts, livre de banque et amortissements en mode texte")
# The long description only: the Description field's first line is the
# summary above, which the long description must not repeat.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "TRESOVIA est un petit logiciel de gestion pour une entreprise ou un ménage,
en français, conduit entièrement au clavier sur un écran texte en couleurs de
80 colonnes et 25 lignes : en-tête de l'entreprise, dossier d'emprunt et son
tableau d'amortissement, livre de banque de cinq comptes avec tableau mensuel
et clôtures, amortissement d'immobilisations, états imprimés.
.
tresovia_init prépare un dossier de données ; tresovia y travaille ;
tresovia_export en écrit le livre de banque en CSV ou en classeur pour un
tableur ; tresovia_import y ajoute les mouvements d'un relevé bancaire (CSV,
OFX, QIF) ; tresovia_ecritures en liste, cherche et annule les écritures ;
tresovia_rapprochement rapproche un compte et le relevé de la banque ;
tresovia_pdf met ses impressions en pages dans un document PDF.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRESOVIA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The packaged programs carry no debugging information.
set(CPACK_STRIP_FILES ON)

# The Depends field: dpkg-shlibdeps reads it off the programs' own libraries
# where it is installed (dpkg-dev); else the libraries the programs link,
# named as Debian 12 and its successors ship them.
find_program(TRESOVIA_DPKG_SHLIBDEPS dpkg-shlibdeps)
# tresovia_pdf's font is no library it links: it is named in both cases.
set(TRESOVIA_PDF_FONT_PACKAGE "fonts-dejavu-core")
if(TRESOVIA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TRESOVIA_PDF_FONT_PACKAGE}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6, libxlsxwriter4")
  # tresovia_import reads the XML of OFX 2 statements through expat.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libexpat1")
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libcairo2, libpango-1.0-0, libpangocairo-1.0-0")
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${TRESOVIA_PDF_FONT_PACKAGE}")
endif()

# The copyright file and the changelog every Debian package carries, in
# /usr/share/doc/tresovia (the changelog compressed as Debian wants it, with no
# name or time stamp inside, so the package is the same from one build to the next).
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nf -k ${PROJECT_BINARY_DIR}/packaging/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DESTINATION share/doc/tresovia)

include(CPack)
