/*
 * Checks that peerIsSameUser accepts the other end of a socketpair this process made and rejects
 * the invalid descriptor -1, and that currentUserKey is not empty.
 */
#include "platform/LocalPeer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(LocalPeer, TheOtherEndOfOwnSocketIsTheSameUser)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_TRUE(LocalPeer::peerIsSameUser(fds[0]));
    ::close(fds[0]);
    ::close(fds[1]);
    // Whatever cannot be asked is not trusted.
    EXPECT_FALSE(LocalPeer::peerIsSameUser(-1));
    EXPECT_FALSE(LocalPeer::currentUserKey().isEmpty());
}

} // namespace
