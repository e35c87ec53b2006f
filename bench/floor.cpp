// The floor: the least a program can do to show VESTA's first frame. Static,
// no C++ runtime, no terminal set-up: it writes the bytes of a frame that
// VESTA wrote (the file given) to its standard output and exits.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  static char frame[1 << 16];
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  const ssize_t n = read(fd, frame, sizeof frame);
  close(fd);
  if (n <= 0) return 1;
  for (ssize_t done = 0; done < n;) {
    const ssize_t w = write(STDOUT_FILENO, frame + done, static_cast<size_t>(n - done));
    if (w <= 0) return 1;
    done += w;
  }
  return 0;
}
