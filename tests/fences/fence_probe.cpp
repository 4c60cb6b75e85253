// A program that includes one header of a layer, named by TD_FENCE_HEADER, and does nothing else:
// the fence tests build it linked like a target of another layer, and again with that layer.
#include TD_FENCE_HEADER

int main() { return 0; }
