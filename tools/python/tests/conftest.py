import re
import subprocess

import pytest

from commando_qa import find_binary

pytest_plugins = ["pytester"]


@pytest.fixture
def listening_game(tmp_path):
    """`commando --headless --driver-listen 0` running on its own; yields its port."""
    process = subprocess.Popen(
        [str(find_binary()), "--headless", "--profile-dir", str(tmp_path), "--driver-listen", "0"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        first = process.stdout.readline()
        match = re.match(r"Driver listening on 127\.0\.0\.1:(\d+)", first)
        assert match, f"unexpected first line {first!r}"
        yield process, int(match.group(1))
    finally:
        process.terminate()
        process.wait(10)
        process.stdout.close()
