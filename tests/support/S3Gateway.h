#pragma once

#include "server/SigV4.h"

#include <string>

// The RADOS Gateway of a one-node Ceph cluster that tests/support/s3-store.sh brings up: the
// one ctest starts once for a whole run, or else, when the test program runs by itself, one of
// this process's own, started on first use and stopped at exit.
struct S3Gateway {
    std::string endpoint;
    SigV4::Credentials credentials;

    static const S3Gateway& shared();
    // A bucket name no other test uses.
    static std::string freshBucket();
};
