# One place for the project's warnings and strict Qt defines; every target of
# the project links granary_strict privately.
add_library(granary_strict INTERFACE)
target_compile_options(granary_strict INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough
  # A screen's step without `override` would stop overriding unnoticed when
  # the base's step changes: the build refuses it.
  -Werror=suggest-override
  $<$<CXX_COMPILER_ID:Clang>:-Werror=inconsistent-missing-override>)
target_compile_definitions(granary_strict INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_KEYWORDS
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)
