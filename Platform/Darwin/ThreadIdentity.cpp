/*
 * Wraps the pthread handle in a value that can be kept and compared later, with pthread_equal
 * deciding whether it names the calling thread.
 */
#include "Platform/Darwin/ThreadIdentity.h"

#include <pthread.h>

static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "a thread handle must fit the identity");

namespace Platform::Darwin {

ThreadIdentity currentThreadIdentity() { return {static_cast<unsigned long>(pthread_self()), true}; }

bool isCurrentThread(const ThreadIdentity& identity) {
    return identity.recorded && pthread_equal(static_cast<pthread_t>(identity.handle), pthread_self()) != 0;
}

}  // namespace Platform::Darwin
