# Turns a binary file into a C++ source that returns its bytes:
#   cmake -DINPUT=<file> -DOUTPUT=<cpp> -DSYMBOL=<function> -DHEADER=<include>
#         [-DSECTION=<name> [-DSECTION_START=ON]] -P EmbedFile.cmake
# With SECTION, the bytes go to a section of that name, for data read only on some machines, kept
# apart from what every start reads: the kernel maps the pages of a 64 KiB block around each page
# a program reads, so bytes beside that page count as resident memory too. SECTION_START aligns
# these bytes (and so the section, which the linker gives a segment of its own) to 64 KiB; the
# section's other files follow them without padding.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
set(placement "")
if(SECTION AND SECTION_START)
  set(placement "__attribute__((section(\"${SECTION}\"), aligned(65536))) ")
elseif(SECTION)
  set(placement "__attribute__((section(\"${SECTION}\"))) ")
endif()
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include \"${HEADER}\"\n\nnamespace {\n// Named after its function, so that sources compiled together (a unity build) keep theirs apart.\n${placement}const unsigned char ${SYMBOL}Bytes[${size}] = {\n${bytes}\n};\n}\n\nQByteArray ${SYMBOL}()\n{\n    return QByteArray::fromRawData(reinterpret_cast<const char*>(${SYMBOL}Bytes), sizeof ${SYMBOL}Bytes);\n}\n")
