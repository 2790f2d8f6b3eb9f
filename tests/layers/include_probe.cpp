// Compiled by the layer tests with the include path of one layer only: it
// includes the header VELLORAN_PROBE_HEADER names, which that layer must
// find when the header belongs to its own layer or one below, and must not
// find when it belongs to a layer above or to the tag library.
#include VELLORAN_PROBE_HEADER

int main() { return 0; }
