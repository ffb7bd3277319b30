// Ending a child's process group: a member that refuses to end is made to, and the leader is
// collected either way.
#include "machines/real/posix/child_group.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace machines::real::posix {
namespace {

// A group of two: the leader and a child of its own, both refusing SIGTERM when `stubborn`;
// returns the leader, and the member's number through `member`.
pid_t start_group(bool stubborn, pid_t& member) {
  int numbers[2];
  EXPECT_EQ(pipe(numbers), 0);
  const pid_t leader = fork();
  if (leader == 0) {
    setpgid(0, 0);
    if (stubborn) signal(SIGTERM, SIG_IGN);
    const pid_t child = fork();
    if (child == 0) {
      for (;;) pause();
    }
    [[maybe_unused]] ssize_t ignored = write(numbers[1], &child, sizeof child);
    for (;;) pause();
  }
  setpgid(leader, leader);
  close(numbers[1]);
  EXPECT_EQ(read(numbers[0], &member, sizeof member), static_cast<ssize_t>(sizeof member));
  close(numbers[0]);
  return leader;
}

bool gone(pid_t pid) {
  // Signal 0 finds a process that is still there; a member left a zombie is collected by init.
  for (int look = 0; look < 100; ++look) {
    if (kill(pid, 0) != 0) return true;
    char state = 0;
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return true;
    const bool zombie = std::fscanf(stat, "%*d %*s %c", &state) == 1 && state == 'Z';
    std::fclose(stat);
    if (zombie) return true;
    usleep(10'000);
  }
  return false;
}

TEST(ChildGroup, AGroupThatTakesTheRequestEndsAndTheLeaderIsCollected) {
  pid_t member = 0;
  const pid_t leader = start_group(false, member);
  end_process_group(leader, 2000);
  EXPECT_EQ(waitpid(leader, nullptr, WNOHANG), -1);  // collected already
  EXPECT_TRUE(gone(member));
  EXPECT_FALSE(process_group_alive(leader));
}

TEST(ChildGroup, AGroupThatRefusesIsKilledAfterItsGrace) {
  pid_t member = 0;
  const pid_t leader = start_group(true, member);
  end_process_group(leader, 100);
  EXPECT_EQ(waitpid(leader, nullptr, WNOHANG), -1);
  EXPECT_TRUE(gone(member));
}

TEST(ChildGroup, ALeaderCollectedBeforeLeavesItsMembersToBeEnded) {
  pid_t member = 0;
  const pid_t leader = start_group(false, member);
  kill(leader, SIGKILL);
  ASSERT_EQ(waitpid(leader, nullptr, 0), leader);
  EXPECT_TRUE(process_group_alive(leader));
  end_process_group(leader, 2000);
  EXPECT_TRUE(gone(member));
}

}  // namespace
}  // namespace machines::real::posix
