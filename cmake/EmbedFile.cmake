# Turns a binary file into a C++ source that returns its bytes:
#   cmake -DINPUT=<file> -DOUTPUT=<cpp> -DSYMBOL=<function> -DHEADER=<include> -P EmbedFile.cmake
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include \"${HEADER}\"\n\nnamespace {\n// Named after its function, so that sources compiled together (a unity build) keep theirs apart.\nconst unsigned char ${SYMBOL}Bytes[${size}] = {\n${bytes}\n};\n}\n\nQByteArray ${SYMBOL}()\n{\n    return QByteArray::fromRawData(reinterpret_cast<const char*>(${SYMBOL}Bytes), sizeof ${SYMBOL}Bytes);\n}\n")
