# Precompiled headers: most of a unit's compile time goes into Qt's and the standard
# library's headers, so each library and program compiles the ones most of its units
# include once. Each level adds to the one before; a target takes the level of the Qt
# modules it links, so a headless library never sees a widget's header.
option(TLY_PRECOMPILE "Precompile the Qt and standard headers per library and program" ON)
# clang stamps a precompiled header with its time, which would make every cached unit
# built on it a miss.
if(TLY_PRECOMPILE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-Xclang -fno-pch-timestamp)
endif()
set(TLY_PCH_CORE
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QRegularExpression>
  <QString> <QStringList> <QVariant> <QtEndian>
  <algorithm> <array> <cmath> <cstring> <functional> <limits> <memory> <optional> <utility> <vector>)
set(TLY_PCH_GUI ${TLY_PCH_CORE} <QColor> <QFont> <QFontMetrics> <QImage> <QPainter>)
set(TLY_PCH_WIDGETS ${TLY_PCH_GUI}
  <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
  <QLabel> <QLineEdit> <QMenu> <QPushButton> <QRadioButton> <QWidget>)

# Unity batches: each library compiles its sources a batch at a time, one unit per batch,
# so Qt's and the standard headers are read once a batch instead of once a source. The
# test build and the main build batch alike, so the libraries the tests run are the ones
# the program is built from. Within one library a source's file-local names must differ
# from every other source's: a clash fails the build. In a batch every source is an
# included file, where GCC takes a class local to that source for a header's and warns
# about every member of that type: that warning is off where batches are built.
option(TLY_UNITY "Compile each library's sources in batches" ON)
set(TLY_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
if(TLY_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()
function(tly_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TLY_UNITY} UNITY_BUILD_BATCH_SIZE ${TLY_UNITY_BATCH})
endfunction()

# tly_precompile(<target> CORE|GUI|WIDGETS [more headers...])
# One precompiled header serves every target that asks for the same headers: the first
# target to ask compiles it and the others reuse it, since building and hashing a header
# of 100-200 MB costs as much as compiling several units. A reusing target may add
# definitions to the owner's (the Qt modules it links beyond the level) but never lacks
# one; the levels are asked for lowest library first, so the owner is the target with
# the fewest modules.
function(tly_precompile target level)
  if(NOT TLY_PRECOMPILE)
    return()
  endif()
  string(MD5 key "${level};${ARGN}")
  get_property(owner GLOBAL PROPERTY TLY_PCH_OWNER_${key})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${TLY_PCH_${level}} ${ARGN})
    set_property(GLOBAL PROPERTY TLY_PCH_OWNER_${key} ${target})
  endif()
endfunction()

# One static library per folder. Its sources are every .cpp below the folder, except
# below a sub-folder that is a library of its own (one with a CMakeLists.txt); a
# folder gets its target once its first source arrives. Its headers are precompiled at
# the GUI level unless PRECOMPILE names another.
# Usage: tly_module(<target> [DEPS <targets...>] [LIBS <libraries...>] [PRECOMPILE <level>])
function(tly_module target)
  cmake_parse_arguments(ARG "" "PRECOMPILE" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list IN LISTS own_lists)
    get_filename_component(sub ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${sub}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(NOT ARG_PRECOMPILE)
    set(ARG_PRECOMPILE GUI)
  endif()
  tly_precompile(${target} ${ARG_PRECOMPILE})
  tly_unity(${target})
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep})
      target_link_libraries(${target} PUBLIC ${dep})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY TLY_MODULES ${target})
endfunction()

# The libraries that exist so far, lowest layer first (the order they were declared in).
function(tly_existing_modules out)
  get_property(result GLOBAL PROPERTY TLY_MODULES)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes, for each library and program, every library it links directly or through
# others, so that a test can hold the headless layers to their dependencies.
function(tly_write_link_closure file)
  get_property(targets GLOBAL PROPERTY TLY_MODULES)
  get_property(programs GLOBAL PROPERTY TLY_PROGRAMS)
  set(content "")
  foreach(t IN LISTS targets programs)
    set(seen "")
    set(queue ${t})
    while(queue)
      list(POP_FRONT queue item)
      if(item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      if(TARGET ${item})
        get_target_property(type ${item} TYPE)
        set(libs "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
          get_target_property(direct ${item} LINK_LIBRARIES)
          if(direct)
            list(APPEND libs ${direct})
          endif()
        endif()
        get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
        if(iface)
          list(APPEND libs ${iface})
        endif()
        foreach(l IN LISTS libs)
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
          if(NOT l MATCHES "^\\$<" AND NOT l IN_LIST seen)
            list(APPEND queue ${l})
          endif()
        endforeach()
      endif()
    endwhile()
    list(REMOVE_ITEM seen ${t})
    string(JOIN " " line ${seen})
    string(APPEND content "${t}: ${line}\n")
  endforeach()
  file(WRITE ${file} "${content}")
endfunction()
