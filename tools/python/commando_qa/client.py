"""A client for Commando Drop's automation driver (docs/driver.md).

``Game()`` starts the game headless with ``--driver`` and talks to it over its standard input and
output; ``Game.attach(port)`` connects to a game already running with ``--driver-listen PORT``.
Either way every driver command is a method that returns the command's value or raises
:class:`DriverError` with the driver's own error text and the command that failed.
"""

from __future__ import annotations

import collections
import json
import os
import selectors
import shutil
import socket
import subprocess
import tempfile
import time
from pathlib import Path
from typing import Any, Deque, Dict, Iterable, List, Optional, Sequence, Tuple, Union

__all__ = ["Game", "GameError", "DriverError", "find_binary"]

Json = Any
Command = Dict[str, Json]

#: How long a reply may take before the game counts as hung. ``until`` and ``wait`` run on the
#: game's clock, which headless runs far faster than real time, so this is generous.
DEFAULT_TIMEOUT = 120.0

#: How many commands and replies a game remembers for failure reports.
TRANSCRIPT_LENGTH = 50

_UNSET: Any = object()


class GameError(Exception):
    """The game could not be started or reached, or went away."""


class DriverError(GameError):
    """The driver refused a command.

    ``command`` is the command as sent, ``error`` the driver's text, ``reply`` the whole reply.
    """

    def __init__(self, command: Command, error: str, reply: Optional[Command] = None):
        super().__init__(f"{error}  (command: {json.dumps(command)})")
        self.command = command
        self.error = error
        self.reply = reply if reply is not None else {"ok": False, "error": error}


def find_binary(explicit: Union[str, os.PathLike, None] = None) -> Path:
    """The commando binary to run.

    In order: ``explicit``, the ``COMMANDO_BINARY`` environment variable, ``build/commando`` of
    the checkout this package lives in, then ``commando`` on the ``PATH``.
    """
    candidates: List[Path] = []
    if explicit:
        candidates.append(Path(explicit))
    elif os.environ.get("COMMANDO_BINARY"):
        candidates.append(Path(os.environ["COMMANDO_BINARY"]))
    else:
        candidates.append(Path(__file__).resolve().parents[3] / "build" / "commando")
        on_path = shutil.which("commando")
        if on_path:
            candidates.append(Path(on_path))
    for c in candidates:
        if c.is_file() and os.access(c, os.X_OK):
            return c
    tried = ", ".join(str(c) for c in candidates) or "nothing"
    raise GameError(f"no commando binary found (tried {tried}); build it with `make build` "
                    "or pass its path")


class _Link:
    """Reply lines from the game, split out of whatever chunks its side delivers."""

    def __init__(self) -> None:
        self._buffer = b""

    def receive(self, timeout: float) -> Optional[bytes]:
        """The next line without its break; None at the end of the stream; TimeoutError."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError
            chunk = self._chunk(left)
            if not chunk:
                return None
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return line

    def _chunk(self, timeout: float) -> bytes:
        raise NotImplementedError

    def send(self, line: bytes) -> None:
        raise NotImplementedError

    def close(self) -> None:
        raise NotImplementedError


class _Pipes(_Link):
    """The game's standard input and output."""

    def __init__(self, process: subprocess.Popen):
        super().__init__()
        self.process = process
        self._selector = selectors.DefaultSelector()
        self._selector.register(process.stdout, selectors.EVENT_READ)

    def send(self, line: bytes) -> None:
        try:
            self.process.stdin.write(line)
            self.process.stdin.flush()
        except (BrokenPipeError, ValueError) as e:
            raise GameError("the game is gone: it no longer reads commands") from e

    def _chunk(self, timeout: float) -> bytes:
        if not self._selector.select(timeout):
            raise TimeoutError
        return os.read(self.process.stdout.fileno(), 65536)

    def close(self) -> None:
        self._selector.close()


class _Socket(_Link):
    """A connection to a game's --driver-listen port."""

    def __init__(self, sock: socket.socket):
        super().__init__()
        self.sock = sock

    def send(self, line: bytes) -> None:
        try:
            self.sock.sendall(line)
        except OSError as e:
            raise GameError(f"the game closed the connection: {e}") from e

    def _chunk(self, timeout: float) -> bytes:
        self.sock.settimeout(timeout)
        try:
            return self.sock.recv(65536)
        except socket.timeout as e:
            raise TimeoutError from e
        except OSError:
            return b""  # reset by the game: as good as closed

    def close(self) -> None:
        self.sock.close()


class Game:
    """One game under the driver.

    ``Game()`` starts ``commando --headless --driver`` and stops it on :meth:`close` (or at the end
    of a ``with`` block). Without ``profile_dir`` or ``memory_store`` the game gets a fresh
    temporary profile folder, as a fresh install has, removed again on close.

    Nothing is loaded until :meth:`start` (boot as the game does) or :meth:`load`.
    """

    def __init__(
        self,
        binary: Union[str, os.PathLike, None] = None,
        *,
        headless: bool = True,
        profile_dir: Union[str, os.PathLike, None] = None,
        memory_store: bool = False,
        seed: Optional[int] = None,
        frame_dt: Optional[float] = None,
        flags: Sequence[str] = (),
        env: Optional[Dict[str, str]] = None,
        timeout: float = DEFAULT_TIMEOUT,
    ):
        self.timeout = timeout
        self.headless = headless
        self.transcript: Deque[Tuple[Command, Optional[Command]]] = collections.deque(maxlen=TRANSCRIPT_LENGTH)
        #: The value of the last :meth:`trace`, for failure reports.
        self.last_trace: Optional[Dict[str, Json]] = None
        self._process: Optional[subprocess.Popen] = None
        self._own_profile: Optional[str] = None
        self._stderr = None
        self._closed = False

        self.binary = find_binary(binary)
        args = [str(self.binary)]
        if headless:
            args.append("--headless")
        args.append("--driver")
        if memory_store:
            args.append("--memory-store")
        else:
            if profile_dir is None:
                profile_dir = self._own_profile = tempfile.mkdtemp(prefix="commando-profile-")
            args += ["--profile-dir", str(profile_dir)]
        self.profile_dir = None if memory_store else Path(profile_dir)
        if seed is not None:
            args += ["--seed", str(int(seed))]
        if frame_dt is not None:
            args += ["--frame-dt", repr(float(frame_dt))]
        args += list(flags)
        self.args = args

        # The game's stderr goes to a file: a pipe nobody reads could fill and stall the game.
        self._stderr = tempfile.TemporaryFile(prefix="commando-stderr-")
        try:
            self._process = subprocess.Popen(
                args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._stderr,
                env={**os.environ, **(env or {})}, bufsize=0)
        except OSError as e:
            self._cleanup()
            raise GameError(f"cannot start {args[0]}: {e}") from e
        self._link: _Link = _Pipes(self._process)

    @classmethod
    def attach(cls, port: int, host: str = "127.0.0.1", *, timeout: float = DEFAULT_TIMEOUT) -> "Game":
        """Connects to a game running with ``--driver-listen PORT``.

        Raises :class:`GameError` when nothing listens there or the game already has a client.
        :meth:`close` only disconnects: the game keeps running.
        """
        game = cls.__new__(cls)
        game.timeout = timeout
        game.headless = False
        game.transcript = collections.deque(maxlen=TRANSCRIPT_LENGTH)
        game.last_trace = None
        game._process = None
        game._own_profile = None
        game._stderr = None
        game._closed = False
        game.binary = None
        game.args = []
        game.profile_dir = None
        try:
            sock = socket.create_connection((host, port), timeout=min(timeout, 10.0))
        except OSError as e:
            raise GameError(f"cannot reach a game at {host}:{port}: {e} "
                            "(is it running with --driver-listen?)") from e
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        game._link = _Socket(sock)
        # A game that already has a client answers with a refusal and closes; find out now rather
        # than at the first real command.
        try:
            game.get("scene.index")
        except DriverError as e:
            if "one client at a time" in e.error:
                game.close()
                raise GameError(f"the game at {host}:{port} refused the connection: {e.error}") from None
        except GameError:
            game.close()
            raise
        return game

    # The protocol ------------------------------------------------------------------------------

    @property
    def attached(self) -> bool:
        """True for a game reached over a socket, which this object does not own."""
        return self._process is None

    def send(self, command: Command) -> Command:
        """Sends one command and returns the whole reply, failed or not."""
        if self._closed:
            raise GameError("this game has been closed")
        line = (json.dumps(command) + "\n").encode()
        self._link.send(line)
        try:
            raw = self._link.receive(self.timeout)
        except TimeoutError:
            self.transcript.append((command, None))
            raise GameError(f"no reply within {self.timeout:g} s to {json.dumps(command)}") from None
        if raw is None:
            self.transcript.append((command, None))
            raise GameError(f"the game went away while running {json.dumps(command)}{self._exit_note()}")
        try:
            reply = json.loads(raw)
        except ValueError:
            raise GameError(f"not a driver reply: {raw[:200]!r}") from None
        self.transcript.append((command, reply))
        return reply

    def command(self, do: str, **fields: Json) -> Json:
        """Runs any driver command; returns its value (None when it has none)."""
        command = {"do": do, **fields}
        reply = self.send(command)
        if not reply.get("ok"):
            raise DriverError(command, str(reply.get("error", "failed")), reply)
        return reply.get("value")

    # One method per command --------------------------------------------------------------------

    def start(self) -> None:
        """Boots as the game does (build index 0), then runs one frame."""
        self.command("start")

    def load(self, scene: Union[int, str]) -> None:
        """Loads a scene by build index or name, as a game load would, then runs one frame."""
        self.command("load", scene=scene)

    def frames(self, n: int) -> None:
        """Runs n frames."""
        self.command("frames", n=int(n))

    def wait(self, seconds: float) -> None:
        """Runs frames until that much of the game's real time has passed."""
        self.command("wait", seconds=float(seconds))

    def get(self, path: str) -> Json:
        """The value at a driver path, e.g. ``GameManager.totalTarget``."""
        return self.command("get", path=path)

    def set(self, path: str, value: Json) -> None:
        """Sets the value at a driver path."""
        self.command("set", path=path, value=value)

    def call(self, path: str, *args: Json) -> Json:
        """Calls an operation (a path ending in ``.Operation``); its return value or None."""
        return self.command("call", path=path, args=list(args))

    def store_get(self, key: str) -> Json:
        """A settings value, or None when the key is not stored."""
        return self.command("store", get=key)

    def store_has(self, key: str) -> bool:
        """Whether the settings store holds the key."""
        return bool(self.command("store", has=key))

    def store_set(self, key: str, value: Union[int, float, str, bool]) -> None:
        """Stores an int (bools as 0 or 1), a float or a string under key."""
        if isinstance(value, bool):
            self.command("store", set=key, int=int(value))
        elif isinstance(value, int):
            self.command("store", set=key, int=value)
        elif isinstance(value, float):
            self.command("store", set=key, float=value)
        elif isinstance(value, str):
            self.command("store", set=key, string=value)
        else:
            raise TypeError(f"the settings store holds ints, floats and strings, not {type(value).__name__}")

    def click(self, path: str, if_shown: bool = False) -> Optional[bool]:
        """Presses and releases a widget at its centre, routed as a real pointer. With
        ``if_shown`` a widget that is hidden or gone (an advertisement that closed itself) is
        passed over; the answer is then whether it was clicked."""
        if if_shown:
            return self.command("click", path=path, ifShown=True)
        self.command("click", path=path)
        return None

    def press(self, path: str) -> None:
        """The pointer going down on a widget, then one frame."""
        self.command("press", path=path)

    def release(self, path: str) -> None:
        """The pointer coming up on a widget, then one frame."""
        self.command("release", path=path)

    def pointer(self, phase: str, x: float, y: float, id: int = 0) -> None:
        """A raw pointer event (``down``, ``move``, ``up``) in screen pixels, then one frame."""
        self.command("pointer", phase=phase, x=x, y=y, id=id)

    def find(self, *, tag: Optional[str] = None, name: Optional[str] = None,
             type: Optional[str] = None) -> List[Dict[str, Json]]:
        """Objects by tag, name or component type: ``[{"path": …, "active": …}, …]``."""
        fields = {k: v for k, v in (("tag", tag), ("name", name), ("type", type)) if v is not None}
        return self.command("find", **fields)

    def trace(self) -> Dict[str, Json]:
        """What the game did since the previous trace: events, log, sounds, scenes, ads and more."""
        self.last_trace = self.command("trace")
        return self.last_trace

    def expect(self, path: Optional[str] = None, *, store: Optional[str] = None, equals: Json = _UNSET,
               approx: Optional[float] = None, tol: Optional[float] = None, contains: Json = _UNSET) -> Json:
        """Checks a path or a settings key at once; returns the actual value.

        Give one of ``equals``, ``approx`` (with ``tol``) or ``contains``.
        """
        return self.command("expect", **_expectation(path, store, equals, approx, tol, contains))

    def until(self, path: Optional[str] = None, *, store: Optional[str] = None, equals: Json = _UNSET,
              approx: Optional[float] = None, tol: Optional[float] = None, contains: Json = _UNSET,
              timeout: float) -> Json:
        """Runs frames until the expectation holds (as :meth:`expect`); fails after ``timeout``
        seconds of the game's real time. Returns the value that held."""
        fields = _expectation(path, store, equals, approx, tol, contains)
        return self.command("until", timeout=float(timeout), **fields)

    def ads(self, network: str, kind: str, *, ready: Optional[bool] = None,
            result: Optional[str] = None) -> Dict[str, Json]:
        """Sets a simulated advertising network's state; returns that state."""
        fields: Dict[str, Json] = {"network": network, "kind": kind}
        if ready is not None:
            fields["ready"] = bool(ready)
        if result is not None:
            fields["result"] = result
        return self.command("ads", **fields)

    def screenshot(self, file: Union[str, os.PathLike]) -> Dict[str, Json]:
        """Writes the window's picture as it stands to a PNG: ``{"file", "width", "height"}``.
        Only a game with a window has this command."""
        return self.command("screenshot", file=str(Path(file).resolve()))

    # Ending ------------------------------------------------------------------------------------

    def close(self, timeout: float = 10.0) -> Optional[int]:
        """Ends the session. A started game is asked to quit and waited for (killed when it does
        not end within ``timeout``); returns its exit code. An attached game only loses this
        connection and keeps running."""
        if self._closed:
            return self._process.returncode if self._process else None
        self._closed = True
        code = None
        try:
            if self._process is not None and self._process.poll() is None:
                try:
                    self._link.send(b'{"do":"quit"}\n')
                except GameError:
                    pass
            self._link.close()
            if self._process is not None:
                try:
                    self._process.stdin.close()
                except OSError:
                    pass
                try:
                    code = self._process.wait(timeout)
                except subprocess.TimeoutExpired:
                    self._process.kill()
                    code = self._process.wait()
                self._process.stdout.close()
        finally:
            self._cleanup()
        return code

    quit = close

    def stderr_text(self, limit: int = 4000) -> str:
        """The end of what a started game wrote on stderr."""
        if self._stderr is None or self._stderr.closed:
            return ""
        self._stderr.flush()
        self._stderr.seek(0, os.SEEK_END)
        size = self._stderr.tell()
        self._stderr.seek(max(0, size - limit))
        return self._stderr.read().decode(errors="replace")

    def _exit_note(self) -> str:
        if self._process is None:
            return ""
        try:
            code = self._process.wait(2)
        except subprocess.TimeoutExpired:
            return ""
        err = self.stderr_text(1000).strip()
        return f" (it exited with {code}{': ' + err if err else ''})"

    def _cleanup(self) -> None:
        if self._stderr is not None:
            self._stderr.close()
        if self._own_profile:
            shutil.rmtree(self._own_profile, ignore_errors=True)
            self._own_profile = None

    def __enter__(self) -> "Game":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __del__(self) -> None:
        # A game left open by a script that forgot close() must not outlive it.
        if not getattr(self, "_closed", True) and getattr(self, "_process", None) is not None:
            try:
                self._process.kill()
                self._process.wait()
            except OSError:
                pass

    def __repr__(self) -> str:
        if self.attached:
            return "<Game attached>"
        return f"<Game {' '.join(self.args)}>"


def _expectation(path: Optional[str], store: Optional[str], equals: Json, approx: Optional[float],
                 tol: Optional[float], contains: Json) -> Command:
    if (path is None) == (store is None):
        raise TypeError("give a path or store=KEY, not both")
    fields: Command = {"path": path} if path is not None else {"store": store}
    given = [name for name, v in (("equals", equals), ("approx", approx), ("contains", contains))
             if v is not _UNSET and not (name == "approx" and v is None)]
    if len(given) != 1:
        raise TypeError("give exactly one of equals=, approx= or contains=")
    if equals is not _UNSET:
        fields["equals"] = equals
    if approx is not None:
        fields["approx"] = approx
        if tol is not None:
            fields["tol"] = tol
    if contains is not _UNSET:
        fields["contains"] = contains
    return fields


def pretty(value: Json) -> str:
    """A value as indented JSON, for reports."""
    return json.dumps(value, indent=2, sort_keys=True, default=str)


def transcript_text(entries: Iterable[Tuple[Command, Optional[Command]]]) -> str:
    """Commands and their replies, one pair a line, for reports."""
    lines = []
    for command, reply in entries:
        lines.append(f"> {json.dumps(command)}")
        lines.append(f"< {json.dumps(reply) if reply is not None else '(no reply)'}")
    return "\n".join(lines)
