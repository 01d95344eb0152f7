# The Debian packages the two commands need, and the one place that installs
# them: nothing runs when all are there, else one apt-get update and install.
TESK_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config
  libsdl2-dev libgl-dev libgl1-mesa-dri libjpeg62-turbo-dev libvorbis-dev libogg-dev
  libfreetype-dev fonts-dejavu-core libcairo2-dev)
TESK_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst-dev)

tesk_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}
