#include "platform/log/log.h"

int main(int argc, char** argv) {
    pf::log("pathstrike: starting");
    return 0;
}
