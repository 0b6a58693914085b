# What makes the build fast without changing what it builds: precompiled headers for the Qt and
# GoogleTest headers that most sources parse (most of a compile here is spent in them), and a
# faster linker for the many test programs.

option(SETTINGS_PCH "Precompile the Qt (and, for tests, GoogleTest) headers" ON)
# A precompiled header the compiler cannot use would silently cost its whole parse again.
if(SETTINGS_PCH)
  add_compile_options(-Winvalid-pch)
endif()

# SETTINGS_LINKER=mold (or lld, gold) links with that linker through the compiler driver.
set(SETTINGS_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: the toolchain's default)")
if(SETTINGS_LINKER)
  find_program(settings_linker_path NAMES ${SETTINGS_LINKER} ld.${SETTINGS_LINKER})
  if(settings_linker_path)
    add_link_options(-fuse-ld=${SETTINGS_LINKER})
  else()
    message(STATUS "Linker ${SETTINGS_LINKER} not found: linking with the default")
  endif()
endif()

set(SETTINGS_PCH_QT <QtCore/QString> <QtCore/QObject> <QtCore/QPointer> <QtCore/QTimer> <QtGui/QImage>
                    <QtGui/QPainter> <QtWidgets/QApplication> <QtWidgets/QWidget>)

# settings_precompile(<target> [TESTS] [REUSE <other>])
# Precompiles the Qt headers for <target>; TESTS adds GoogleTest (not QtTest, whose header reads
# QT_TESTCASE_BUILDDIR, a definition that differs from folder to folder). REUSE takes <other>'s
# precompiled header instead of making one more: one costs as much as several sources, so the
# product's libraries share one and the tests another.
function(settings_precompile target)
  cmake_parse_arguments(ARG "TESTS" "REUSE" "" ${ARGN})
  if(NOT SETTINGS_PCH)
    return()
  endif()
  if(ARG_REUSE)
    target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE})
    return()
  endif()
  set(headers ${SETTINGS_PCH_QT})
  if(ARG_TESTS)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
